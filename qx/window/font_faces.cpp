// Installed font faces and their cache, family lists, font creation, and
// the default interface face by Windows version.
#include "qx/window/font_faces.h"

#include <cstring>

#include "qx/containers/hashtable.h"
#include "qx/containers/list.h"
#include "qx/system/os_version.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"

namespace {

// EnumFontFamiliesExA's answer when the callback stopped at the first face.
constexpr int face_found_answer = 53172;
// Passed to init_capacity at the start of each lookup.
constexpr int face_cache_room = 50;

// Maps a lower-cased face name, cut to 31 characters, to the answer. A false answer is kept like a
// true one, so a missing face costs one enumeration too. The table is never deleted, which keeps
// it usable while static objects are torn down.
HashTable<bool, String>& face_cache() {
  static HashTable<bool, String>* cache = new HashTable<bool, String>;
  return *cache;
}

// A nonzero answer lets the enumeration go on, and EnumFontFamiliesExA returns the callback's last
// value, so this number comes back once at least one face matched.
int CALLBACK face_found(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM) { return face_found_answer; }

// The installed fixed-pitch face that stands in for a missing one: looked
// up once (TrueType first), empty when the system has none.
struct FixedStandIn {
  bool known = false;
  String face;
};
FixedStandIn& fixed_stand_in() {
  static FixedStandIn* stand_in = new FixedStandIn;
  return *stand_in;
}

// The screen's DC, from the screen canvas when it has one.
class ScreenDC {
 public:
  // The canvas's DC is borrowed and must not be released here; owned_ marks the one case, a DC
  // from GetDC, that the destructor gives back.
  ScreenDC() : dc_(screen_canvas.hdc), owned_(false) {
    if (!dc_) {
      dc_ = GetDC(nullptr);
      owned_ = true;
    }
  }
  ~ScreenDC() {
    if (owned_ && dc_) ReleaseDC(nullptr, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  bool owned_;
};

// Reaches family_add through the LPARAM. It can live on the caller's stack because the enumeration
// ends before EnumFontFamiliesA returns.
struct FamilyFilter {
  Collection<String>* names;
  uint32_t flags;
};

// Set flags narrow the result together: 0x9 keeps only families that are both TrueType and
// fixed-pitch, 0 keeps all. Every path returns 1, since 0 would end the enumeration at a rejected
// family.
int CALLBACK family_add(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM context) {
  FamilyFilter* filter = reinterpret_cast<FamilyFilter*>(context);
  uint32_t f = filter->flags;
  if ((f & font_family_truetype) && !(type & TRUETYPE_FONTTYPE)) return 1;
  if ((f & font_family_raster) && !(type & RASTER_FONTTYPE)) return 1;
  if ((f & font_family_device) && !(type & DEVICE_FONTTYPE)) return 1;
  // TMPF_FIXED_PITCH set means a variable-pitch font.
  bool variable = metrics && (metrics->tmPitchAndFamily & TMPF_FIXED_PITCH);
  // Without metrics a family counts as fixed-pitch.
  if ((f & font_family_fixed_pitch) && variable) return 1;
  if ((f & font_family_variable_pitch) && !variable) return 1;
  String face;
  face.assign(font->lfFaceName);
  filter->names->add(face);
  return 1;
}

}  // namespace

bool font_face_installed(const char* name) {
  if (!name) return false;
  String key;
  // LF_FACESIZE is 32, so the cut leaves one byte of lfFaceName for the terminating zero.
  key.assign_max(name, LF_FACESIZE - 1);
  // Blankness is tested on a copy; the key keeps its leading blanks for the lookup.
  String probe = key;
  probe.trim_left_whitespace();
  if (probe.is_empty()) return false;
  key.to_lower();
  HashTable<bool, String>& cache = face_cache();
  cache.init_capacity(face_cache_room);
  if (bool* known = cache.value_find(key)) return *known;
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  // Copies no terminator; the zeroed lf supplies it.
  std::memcpy(lf.lfFaceName, key.data, key.length);
  ScreenDC dc;
  bool installed = dc.get() && EnumFontFamiliesExA(dc.get(), &lf, face_found, 0, 0) == face_found_answer;
  cache.set(key, installed);
  font_table_grow(cache);
  return installed;
}

// Empty names are skipped without asking the predicate, and the final "Arial" is returned without
// a check. The cast serves the iteration alone; the names are only read.
String font_face_first_installed(const Collection<String>& names, FontFaceInstalled installed) {
  if (!installed) installed = font_face_installed;
  Collection<String>& list = const_cast<Collection<String>&>(names);
  CollectionPosition position;
  for (String* name = list.iterate_first(&position); name; name = list.iterate_next(&position))
    if (!name->is_empty() && installed(name->c_str())) return *name;
  return String("Arial");
}

String font_face_choose(const char* list, FontFaceInstalled installed) {
  String all;
  all.assign(list ? list : "");
  List<String> names;
  int start = 0;
  // Running up to and including the length closes the last piece, which has no comma after it. For
  // "Tahoma, Arial" (13 characters) the pieces end at 6 and 13, giving "Tahoma" and, once trimmed,
  // "Arial". An empty list gives one empty name, hence the fallback.
  for (int i = 0; i <= all.length; ++i) {
    if (i < all.length && all.data[i] != ',') continue;
    String face;
    face.assign(all.c_str() + start, i - start);
    face.trim_left_whitespace();
    face.trim_right_whitespace();
    names.add(face);
    start = i + 1;
  }
  return font_face_first_installed(names, installed);
}

void font_families_enumerate(Collection<String>& names, uint32_t flags) {
  // Cleared before the DC test, so a failure leaves an empty collection and no stale names.
  names.clear();
  ScreenDC dc;
  if (!dc.get()) return;
  FamilyFilter filter{&names, flags};
  EnumFontFamiliesA(dc.get(), nullptr, family_add, reinterpret_cast<LPARAM>(&filter));
}

HFONT font_create(const char* face, int height, uint32_t style, int charset, int weight, int escapement,
                  int orientation, int quality, int pitch_and_family, int clip_precision, int output_precision) {
  // An explicit weight wins over the bold bit: 400 with bold set stays 400.
  if (weight < 0) weight = (style & font_style_bold) ? FW_BOLD : FW_NORMAL;
  return CreateFontA(height, 0, escapement, orientation, weight, (style & font_style_italic) ? 1 : 0,
                     (style & font_style_underline) ? 1 : 0, (style & font_style_strikeout) ? 1 : 0,
                     static_cast<DWORD>(charset), static_cast<DWORD>(output_precision),
                     static_cast<DWORD>(clip_precision), static_cast<DWORD>(quality),
                     static_cast<DWORD>(pitch_and_family), face ? face : "");
}

String fixed_pitch_face_installed(const char* wanted) {
  if (font_face_installed(wanted)) return String(wanted);
  FixedStandIn& stand_in = fixed_stand_in();
  if (!stand_in.known) {
    List<String> names;
    font_families_enumerate(names, font_family_fixed_pitch | font_family_truetype);
    // Raster and other fixed-pitch families are considered only when no TrueType one exists.
    if (names.count == 0) font_families_enumerate(names, font_family_fixed_pitch);
    CollectionPosition position;
    String* first = names.iterate_first(&position);
    stand_in.face = first ? *first : String();
    // Set even when nothing was found, so the enumeration is not repeated for each missing face.
    stand_in.known = true;
  }
  return stand_in.face.is_empty() ? String(wanted ? wanted : "") : stand_in.face;
}

void font_faces_forget() {
  face_cache().clear();
  fixed_stand_in() = FixedStandIn{};
}

String& interface_font_faces_default(String& out) {
  const char* list = "MS Sans Serif,Tahoma,Arial";
  // The newest system is tested first, because Vista also passes the Windows 2000 test and would
  // otherwise get the shorter Tahoma list.
  if (os_is_vista_or_later())
    list = "Segoe UI,Calibri,Tahoma,Arial";
  else if (os_is_win2000_or_later())
    list = "Tahoma,Verdana,Arial";
  out = font_face_choose(list);
  return out;
}
