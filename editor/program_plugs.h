// The editor's plug points in the layers below it, filled by the program's
// start-up (app_main's step "plug points", after the window system's start,
// whose settings start-up runs forms_hooks_install for the framework's own
// layers): the network layer's DNS settings source, shared folder and
// windows (net_settings_install) and the crash reporter's transport
// (crash_transport_install), the interface command entry of the "Contact
// Us" window (contact_dialog_install) and the interface editor module's
// entries (ifedit_install). Calling it again changes nothing.
#pragma once

void program_plugs_install();
