// The global command handler list.
#include "qx/window/command_hooks.h"

#include "qx/containers/throng.h"

namespace {

Throng<CommandHook>& hooks() {
  static Throng<CommandHook> list;
  return list;
}

}  // namespace

void command_hook_add(CommandHook hook) {
  if (hook) *hooks().add_new() = hook;
}

bool command_hooks_run(WindowBase* window, int command) {
  // By index: a handler may add another while it runs.
  for (int i = 0; i < hooks().count; ++i)
    if ((*hooks().at(i))(window, command)) return true;
  return false;
}

int command_hook_count() { return hooks().count; }

void command_hooks_clear() { hooks().clear(); }
