// Operating-system facts: version record, name text, remote session, tablet mode.
#include "qx/system/os_version.h"
#include "qx/system/system_lookups.h"

#include "qx/core/var.h"
#include "qx/system/registry_key.h"

namespace {

// Null means the real system. Only the pointer is kept, so the seam object must live until another
// one, or null, is set.
const OS_VersionSeam* seam = nullptr;
OS_VersionInfo info;
// Cleared by os_version_seam_set; the first question after that fills the record again.
bool info_known = false;
// Tri-states: 1 not yet known, 0 no, 2 yes.
int remote_state = 1;
int tablet_state = 1;

// Under a seam without a system_metric function every metric is 0; the real machine is not asked.
int metric(int index) {
  if (seam) return seam->system_metric ? seam->system_metric(index) : 0;
  return GetSystemMetrics(index);
}

// Looks for an export that Wine's ntdll has and Windows' does not; null means no Wine. A
// replacement in system_lookups is asked at every call, ahead of the remembered answer.
const char* system_wine_version() {
  static bool looked = false;
  static const char* answer = nullptr;
  if (system_lookups.wine_get_version) return system_lookups.wine_get_version();
  if (!looked) {
    // Set before the lookup, so that a null answer is remembered as well.
    looked = true;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    using WineGetVersion = const char* (*)();
    auto get = ntdll ? reinterpret_cast<WineGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")))
                     : nullptr;
    if (get) answer = get();
  }
  return answer;
}

// Fills the record in stages: the version first, since its major number decides which of the later
// lookups are tried. Fields that no stage reaches keep the values the caller initialised them
// with.
void fill_from_system(OS_VersionInfo& r) {
  // The system reads this size to learn which structure it was given, so it must be set before the
  // call.
  r.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
  r.wine_version = system_wine_version();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // Very old systems refuse the extended structure, so the shorter one, which is its leading part,
  // is tried next; product type and suite bits are then not supplied. From Windows 8.1 on the call
  // reports 6.2 to a program whose manifest does not declare support for the newer system.
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&r.version))) {
    r.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&r.version));
    return;
  }
#pragma GCC diagnostic pop
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  // GetProductInfo came with Vista (6.0). Looking it up by name lets the program load on older
  // systems, where a direct import would fail.
  if (r.version.dwMajorVersion > 5 && kernel) {
    using GetProductInfoFn = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
    auto get = reinterpret_cast<GetProductInfoFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetProductInfo")));
    DWORD kind = 0;
    if (get && get(r.version.dwMajorVersion, r.version.dwMinorVersion, r.version.wServicePackMajor,
                   r.version.wServicePackMinor, &kind))
      r.product_kind = kind;
  }
  // Windows 2000 (5.0) passes this test but lacks the function, so the null check below still
  // matters. The native variant is needed because GetSystemInfo describes the emulated 32-bit
  // processor to a 32-bit program on 64-bit Windows.
  if (r.version.dwMajorVersion > 4 && kernel) {
    using NativeInfoFn = void(WINAPI*)(SYSTEM_INFO*);
    auto get = reinterpret_cast<NativeInfoFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetNativeSystemInfo")));
    if (get) {
      SYSTEM_INFO si{};
      get(&si);
      r.system_info[0] = si.dwPageSize;
      // Only the low 32 bits of the addresses and of the processor mask are kept: 0x7FFFFFFEFFFF
      // becomes 0xFFFEFFFF.
      r.system_info[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(si.lpMinimumApplicationAddress));
      r.system_info[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(si.lpMaximumApplicationAddress));
      r.system_info[3] = static_cast<uint32_t>(si.dwActiveProcessorMask);
      r.system_info[4] = si.dwNumberOfProcessors;
      r.is_64bit = si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                   si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
    }
  }
}

// Returns 0 both for session 0 and when the session cannot be found out; is_remote_session skips
// its registry test for either.
DWORD process_session_id() {
  if (seam) return seam->session_id;
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  using SessionFn = BOOL(WINAPI*)(DWORD, DWORD*);
  auto get = kernel ? reinterpret_cast<SessionFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "ProcessIdToSessionId")))
                    : nullptr;
  DWORD id = 0;
  if (!get || !get(GetCurrentProcessId(), &id)) return 0;
  return id;
}

// Turns the product kind from GetProductInfo into text. Each text brings its own leading space, so
// it can be appended directly to the system name, and an unlisted kind adds nothing.
const char* edition_suffix(uint32_t kind) {
  switch (kind) {
    case 1: return " Ultimate";
    case 2: return " Home Basic";
    case 3: return " Home Premium";
    case 4: case 10: return " Enterprise";
    case 5: return " Home Basic N";
    case 6: return " Business";
    case 7: return " Server Standard";
    case 8: return " Datacenter";
    case 9: return " Small Business Server";
    case 11: return " Starter";
    case 12: return " Datacenter (core)";
    case 13: return " Server Standard (core)";
    case 14: return " Enterprise (core)";
    case 15: return " Enterprise for Itanium";
    case 16: return " Business N";
    case 17: return " Web Server";
    case 18: return " Cluster Server";
    case 20: return " Storage Server Express";
    case 21: return " Storage Server Standard";
    case 22: return " Storage Server Workgroup";
    case 23: return " Storage Server Enterprise";
    case 24: return " for Windows Essential Server Solutions";
    case 25: return " Small Business Server Premium";
    case 26: return " Home Premium N";
    case 27: return " Enterprise N";
    case 28: return " Ultimate N";
    case 29: return " Web Server (core)";
    case 30: return " Essential Business Server Management Server";
    case 31: return " Essential Business Server Security Server";
    case 32: return " Essential Business Server Messaging Server";
    case 33: return " Server Foundation";
    case 35: return " for Windows Essential Server Solutions (without Hyper-V)";
    case 36: return " Server Standard (without Hyper-V)";
    case 37: return " Server Datacenter (without Hyper-V)";
    case 38: return " Server Enterprise (without Hyper-V)";
    case 39: return " Server Datacenter (without Hyper-V) (core)";
    case 40: return " Server Standard (without Hyper-V) (core)";
    case 41: return " Server Enterprise (without Hyper-V) (core)";
    case 42: return " Hyper-V Server";
    case 43: return " Storage Server Express (core)";
    case 44: return " Storage Server Standard (core)";
    case 45: return " Storage Server Workgroup (core)";
    case 46: return " Storage Server Enterprise (core)";
    case 47: return " Starter N";
    case 48: return " Professional";
    case 49: return " Professional N";
    case 56: return " MultiPoint Server";
    case 57: return " MultiPoint Server (core)";
    case 63: return " Small Business Server Premium (core)";
    case 64: return " Cluster Server (without Hyper-V)";
    default: return "";
  }
}

// Suite bits.
constexpr WORD kSuiteEnterprise = 0x2, kSuiteEmbedded = 0x40, kSuiteDatacenter = 0x80, kSuitePersonal = 0x200,
               kSuiteBlade = 0x400, kSuiteStorage = 0x2000, kSuiteCluster = 0x4000;

}  // namespace

// Drops the cached record and both tri-states, so that the next questions are answered from the
// new source. Pass null to return to the real system.
void os_version_seam_set(const OS_VersionSeam* new_seam) {
  seam = new_seam;
  info_known = false;
  remote_state = 1;
  tablet_state = 1;
}

// Fills the record at the first call and hands out the same object afterwards. A caller that keeps
// the reference sees its contents change when a seam is set and the record is filled again.
const OS_VersionInfo& os_version_info() {
  if (!info_known) {
    // Starts from a blank record, so that nothing from the previous source survives in a field the
    // new one does not fill.
    info = OS_VersionInfo{};
    if (seam) {
      info.version = seam->version;
      info.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
      info.product_kind = seam->product_kind;
      info.is_64bit = seam->is_64bit;
      info.wine_version = seam->wine_version;
    } else {
      fill_from_system(info);
    }
    info_known = true;
  }
  return info;
}

const char* wine_version() { return seam ? seam->wine_version : system_wine_version(); }

namespace {
// Goes through os_version_info, so that whichever test runs first fills the record.
const OSVERSIONINFOEXA& v() { return os_version_info().version; }
bool nt() { return v().dwPlatformId == VER_PLATFORM_WIN32_NT; }
bool workstation() { return v().wProductType == VER_NT_WORKSTATION; }
}  // namespace

bool os_is_nt() { return nt(); }
bool os_is_win2000_or_later() { return nt() && v().dwMajorVersion > 4; }
// Unlike the function above, this does not ask for the NT platform.
bool os_is_win2000_or_later_any() { return v().dwMajorVersion > 4; }
bool os_is_xp_or_later() {
  // 5.1 and 5.2 pass, so Server 2003 counts as well; 5.0 is Windows 2000 and does not.
  return nt() && (v().dwMajorVersion > 5 || (v().dwMajorVersion == 5 && v().dwMinorVersion > 0));
}
bool os_is_vista_or_later() { return nt() && v().dwMajorVersion > 5; }
// Server 2008 is also 6.0, and Server 2008 R2 is 6.1 like Windows 7; only the product type tells
// them apart.
bool os_is_vista() { return nt() && v().dwMajorVersion == 6 && v().dwMinorVersion == 0 && workstation(); }
bool os_is_windows7() { return nt() && v().dwMajorVersion == 6 && v().dwMinorVersion == 1 && workstation(); }
bool os_is_windows95() {
  return v().dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v().dwMajorVersion == 4 && v().dwMinorVersion == 0;
}
bool os_is_64bit() { return os_version_info().is_64bit; }
// The four metric tests ask afresh at each call and keep nothing.
bool is_media_center() { return metric(SM_MEDIACENTER) != 0; }
bool is_server_r2() { return metric(SM_SERVERR2) != 0; }
bool is_starter_edition() { return metric(SM_STARTER) != 0; }
bool is_tablet_pc() { return metric(SM_TABLETPC) != 0; }

// Maps platform, version and product type to a single OS_BIT_ constant; combinations without an
// entry give OS_BIT_UNKNOWN.
int os_version_bit() {
  const OSVERSIONINFOEXA& r = v();
  DWORD major = r.dwMajorVersion, minor = r.dwMinorVersion;
  bool ws = r.wProductType == VER_NT_WORKSTATION;
  switch (r.dwPlatformId) {
    case VER_PLATFORM_WIN32s: return OS_BIT_WIN32S;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major != 4) return OS_BIT_UNKNOWN;
      // The 9x line is numbered 4.0 (95), 4.10 (98) and 4.90 (ME), hence the limits 10 and 90.
      if (minor < 10) return OS_BIT_WIN95;
      if (minor < 90) return OS_BIT_WIN98;
      return OS_BIT_WINME;
    case VER_PLATFORM_WIN32_NT:
      if (major <= 3) return OS_BIT_NT3;
      if (major == 4) return OS_BIT_NT4;
      if (major == 5) {
        if (minor == 0) return OS_BIT_2000;
        // 5.2 on a workstation is the 64-bit XP, which shares its number with Server 2003.
        if (minor == 1 || (minor == 2 && ws)) return OS_BIT_XP;
        if (minor == 2) return OS_BIT_SERVER_2003;
        return OS_BIT_UNKNOWN;
      }
      if (major == 6) {
        if (minor == 0) return ws ? OS_BIT_VISTA : OS_BIT_SERVER_2008;
        // Server 2008 R2 shares the constant of Server 2008; likewise 8.1 goes with 8 and 2012 R2
        // with 2012 below.
        if (minor == 1) return ws ? OS_BIT_WIN7 : OS_BIT_SERVER_2008;
        if (minor == 2 || minor == 3) return ws ? OS_BIT_WIN8 : OS_BIT_SERVER_2012;
        // Early previews of Windows 10 called themselves 6.4; the product type is not looked at
        // here.
        if (minor == 4) return OS_BIT_WIN10;
        return OS_BIT_UNKNOWN;
      }
      // Later systems that still report 10.0, such as Windows 11 and Server 2019, land here too,
      // as the build number is not consulted.
      if (major == 10) return ws ? OS_BIT_WIN10 : OS_BIT_SERVER_2016;
      return OS_BIT_UNKNOWN;
    default: return OS_BIT_UNKNOWN;
  }
}

namespace {

// "95", "98" and "ME" (with their second editions), else "9x" and the number.
void append_9x_name(String& out, const OSVERSIONINFOEXA& ver, bool brief) {
  DWORD major = ver.dwMajorVersion, minor = ver.dwMinorVersion;
  if (major == 4 && minor < 10) {
    out.append("95");
    // On 9x the high word of the build number repeats the version, so only the low word is
    // compared: 0x04000457 gives 0x457 = 1111.
    if (!brief && (ver.dwBuildNumber & 0xFFFF) == 1111) out.append(" OSR2");
  } else if (major == 4 && minor < 90) {
    out.append("98");
    if (!brief && (ver.dwBuildNumber & 0xFFFF) == 2222) out.append(" SE");
  } else if (major == 4) {
    out.append("ME");
  } else {
    out.append_format("9x %d.%d", static_cast<int>(major), static_cast<int>(minor));
  }
}

// Windows 2000, XP and Server 2003 with their editions.
void append_nt5_name(String& out, const OS_VersionInfo& r, bool brief) {
  const OSVERSIONINFOEXA& ver = r.version;
  DWORD minor = ver.dwMinorVersion;
  WORD suite = ver.wSuiteMask;
  bool ws = ver.wProductType == VER_NT_WORKSTATION;
  if (minor == 0) {
    out.append("2000");
    if (!brief) {
      if (ws) out.append(" Professional");
      else if (suite & kSuiteEnterprise) out.append(" Advanced Server");
      else if (suite & kSuiteDatacenter) out.append(" Datacenter Server");
      else out.append(" Server");
    }
  } else if (minor == 1) {
    out.append("XP");
    if (!brief) {
      // Home or Professional comes first and the extras add up, as in "XP Professional Tablet PC".
      out.append(suite & kSuitePersonal ? " Home" : " Professional");
      if (suite & kSuiteEmbedded) out.append(" Embedded");
      if (is_media_center()) out.append(" Media Center");
      if (is_starter_edition()) out.append(" Starter");
      if (is_tablet_pc()) out.append(" Tablet PC");
    }
  } else if (minor == 2) {
    // The 64-bit XP; its " x64" is added later by os_name_text, so it must not be written here.
    if (ws && r.is_64bit) {
      out.append(brief ? "XP" : "XP Professional");
    } else {
      out.append(suite & kSuiteStorage ? "Storage Server 2003" : "Server 2003");
      // R2 is part of the name and stays in the short form, unlike the editions below.
      if (is_server_r2()) out.append(" R2");
      if (!brief) {
        if (suite & kSuiteEnterprise) out.append(" Enterprise");
        if (suite & kSuiteDatacenter) out.append(" Datacenter");
        if (suite & kSuiteBlade) out.append(" Web");
        if (suite & kSuiteCluster) out.append(" Compute Cluster");
      }
    }
  } else {
    out.append_format("NT 5.%d", static_cast<int>(minor));
  }
}

// Vista and later, workstation and server names.
void append_nt6_and_later_name(String& out, const OS_VersionInfo& r, bool brief) {
  const OSVERSIONINFOEXA& ver = r.version;
  DWORD major = ver.dwMajorVersion, minor = ver.dwMinorVersion;
  WORD suite = ver.wSuiteMask;
  bool ws = ver.wProductType == VER_NT_WORKSTATION;
  if (major == 6 && (minor == 0 || minor == 1)) {
    if (ws) {
      out.append(minor == 0 ? "Vista" : "7");
      // Suite bits serve only when no product kind is known. With a known kind os_name_text
      // appends the edition itself, and the name would carry it twice.
      if (minor == 0 && !brief && r.product_kind == 0 && (suite & kSuitePersonal)) out.append(" Home");
    } else {
      out.append(minor == 0 ? "Server 2008" : "Server 2008 R2");
      if (!brief && r.product_kind == 0) {
        if (suite & kSuiteDatacenter) out.append(" Datacenter");
        if (suite & kSuiteEnterprise) out.append(" Enterprise");
      }
    }
  } else if (major == 6 && minor == 2) {
    out.append(ws ? "8" : "Server 2012");
  } else if (major == 6 && minor == 3) {
    out.append(ws ? "8.1" : "Server 2012 R2");
  } else if (major == 6 && minor == 4) {
    out.append("10 alpha");
  } else if (major == 6) {
    out.append_format("NT 6.%d", static_cast<int>(minor));
  } else if (major == 10) {
    out.append(ws ? "10" : "Server 2016");
  } else {
    // NT 3.x and 4.0 arrive here too, because os_name_text sends every major version but 5 to this
    // function: 4.0 gives "NT 4.0".
    out.append_format("NT %d.%d", static_cast<int>(major), static_cast<int>(minor));
  }
}

}  // namespace

// Joins prefix, name, edition, " x64" and service pack in that order. A 64-bit 6.1 workstation of
// kind 1 with "Service Pack 1" gives "Windows 7 Ultimate x64 Service Pack 1"; OS_NAME_SHORT
// shortens it to "Windows 7 Service Pack 1", and OS_NAME_NO_SERVICE_PACK drops the last part as
// well.
void os_name_text(String& out, int flags) {
  const OS_VersionInfo& r = os_version_info();
  const OSVERSIONINFOEXA& ver = r.version;
  bool brief = (flags & OS_NAME_SHORT) != 0;
  DWORD major = ver.dwMajorVersion, minor = ver.dwMinorVersion;
  out.clear();
  // The null pointer ends the argument list and must stay last.
  if (const char* wine = wine_version()) out.append_many("WINE ", wine, " reporting as ", nullptr);
  out.append("Windows ");
  switch (ver.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      out.append_format("%d.%d", static_cast<int>(major), static_cast<int>(minor));
      break;
    case VER_PLATFORM_WIN32_WINDOWS:
      append_9x_name(out, ver, brief);
      break;
    case VER_PLATFORM_WIN32_NT:
      if (major == 5)
        append_nt5_name(out, r, brief);
      else
        append_nt6_and_later_name(out, r, brief);
      break;
    default:
      break;
  }
  if (!brief) {
    // Version 5 names already carry their edition from the suite bits.
    if (major > 5) out.append(edition_suffix(r.product_kind));
    if (r.is_64bit) out.append(" x64");
  }
  if (!(flags & OS_NAME_NO_SERVICE_PACK)) {
    const char* sp = ver.szCSDVersion;
    // Some systems, notably 9x, start this text with a space of their own, so none is added then.
    // An empty text still gets the space, which the final trim removes.
    if (sp[0] != ' ') out.append(" ");
    out.append(sp);
  }
  // Also cuts the space after "Windows" when the platform is unknown and no name follows.
  out.trim_right_whitespace();
}

// Decides once and remembers the answer until a seam is set, so a session that turns remote later
// is not noticed.
bool is_remote_session() {
  if (remote_state == 1) {
    // The answer is "no" unless one of the tests below proves otherwise; a missing key or value
    // therefore means local.
    remote_state = 0;
    if (metric(SM_REMOTESESSION)) {
      remote_state = 2;
    } else {
      DWORD session = process_session_id();
      if (session != 0) {
        // A seam with a null root or subkey skips the registry test altogether.
        HKEY root = seam ? seam->terminal_server_root : HKEY_LOCAL_MACHINE;
        const char* subkey = seam ? seam->terminal_server_subkey
                                  : "SYSTEM\\CurrentControlSet\\Control\\Terminal Server\\";
        RegistryKey key;
        Var glass;
        // GlassSessionId is the session shown on the machine's own screen. Some remote sessions do
        // not set the metric, but their number differs: session 3 against a value of 1 is remote,
        // 1 against 1 is local.
        if (root && subkey && key.open(root, subkey, RK_OPEN_ONLY, RK_ACCESS_READ) &&
            key.query_value("GlassSessionId", glass, 0) && glass.to_uint32() != session)
          remote_state = 2;
      }
    }
  }
  return remote_state == 2;
}

// Reads the current user's setting once; a later switch of the mode is seen only after
// os_version_seam_set resets the state. The value comes from the real registry even under a seam.
bool is_tablet_mode() {
  if (tablet_state == 1) {
    bool on = RegistryKey::read_bool_at(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ImmersiveShell",
                                        "TabletMode", false, 0);
    tablet_state = on ? 2 : 0;
  }
  return tablet_state == 2;
}
