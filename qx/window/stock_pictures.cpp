/*
 * Keeps one picture object per stock resource and finds it by number or by name. The name table
 * and the picture array run in parallel: an entry's position in the table is also the position of
 * its picture, so both lookups search the table and return the picture at the index found. Number
 * lookup halves a sorted table, while name lookup walks it from the start. The pictures exist from
 * program load but stay empty until builtin_images_bind attaches their resources, so that call has
 * to come before a caller expects something to draw. The help viewer's picture stands apart from
 * the table and binds itself on request.
 */
#include "qx/window/stock_pictures.h"

#include <cstring>

// Entries must stay in ascending resource order, gaps allowed, because index_of halves this table.
// STOCK_PICTURE_COUNT must match the number of rows: a larger count would leave zeroed rows at the
// end and break that order.
const StockPictureName stock_picture_names[STOCK_PICTURE_COUNT] = {
    {"New", 2000},
    {"Open", 2001},
    {"Save", 2002},
    {"Save As", 2003},
    {"Close", 2004},
    {"Project Properties", 2005},
    {"Exit", 2006},
    {"Contact Us", 2008},
    {"Homepage", 2009},
    {"Update", 2011},
    {"Print", 2012},
    {"Copy", 2013},
    {"About", 2014},
    {"Insert", 2015},
    {"Center", 2016},
    {"Calculator", 2017},
    {"Character Map (ASCII)", 2018},
    {"Character Map (Unicode)", 2019},
    {"Quillox", 2020},
    {"Skins", 2021},
    {"Export Skin", 2023},
    {"History", 2024},
    {"Copy Files", 2026},
    {"Delete", 2027},
    {"Find", 2028},
    {"Replace", 2029},
    {"Find Next", 2030},
    {"Encoding", 2031},
    {"Cut", 2032},
    {"Paste", 2033},
    {"Undo", 2034},
    {"Statistics", 2035},
    {"Reverse Characters", 2036},
    {"Bookmark/Retrieve", 2037},
    {"Bookmark/Set", 2038},
    {"Select All", 2039},
    {"Convert Case", 2040},
    {"Shuffle", 2041},
    {"Alphabetize Paragraphs", 2042},
    {"Reverse Paragraphs", 2043},
    {"Trim Whitespace", 2044},
    {"Indent/Space", 2045},
    {"Indent/Tab", 2046},
    {"Unindent", 2047},
    {"Redo", 2048},
    {"Macro/Record", 2049},
    {"Macro/Play", 2050},
    {"Font Size", 2051},
    {"Normalize Spaces", 2052},
    {"Jump/Line", 2053},
    {"Jump/Offset", 2054},
    {"Spell Check", 2056},
    {"Load Default", 2057},
    {"List/Top", 2058},
    {"List/Bottom", 2059},
    {"Rename", 2061},
    {"Expand All", 2062},
    {"Collapse All", 2063},
    {"Browse", 2064},
    {"Duplicate Row", 2065},
    {"Column: Minimize", 2066},
    {"Columns: Minimize", 2067},
    {"Delete All", 2068},
    {"Edit Files", 2069},
    {"View Log", 2070},
    {"Tools", 2071},
    {"Settings", 2072},
    {"Paste Empty", 2073},
    {"Check All", 2074},
    {"Uncheck All", 2075},
    {"Copy Column", 2076},
    {"Don't Sort Rows", 2077},
    {"Deselect", 2078},
    {"Now", 2079},
    {"View Document", 2080},
    {"Paste/Text", 2081},
    {"Insert Line Breaks", 2082},
    {"Drag & Drop", 2083},
    {"Edit Element", 2084},
    {"Dedup Paragraphs", 2086},
    {"Set Entire Column", 2087},
    {"Paste Rows", 2088},
    {"Export", 2089},
    {"Import", 2090},
    {"Hyperlink", 2091},
    {"Color", 2092},
    {"Network", 2093},
    {"Abort", 2094},
    {"Font Size/Increase", 2095},
    {"Font Size/Decrease", 2096},
    {"Jump", 2097},
    {"Macro Manager", 2098},
    {"Print Page", 2100},
    {"Edit File", 2101},
    {"Ignore", 2102},
    {"Test", 2105},
    {"Create Folder", 2107},
    {"Ignore All", 2108},
    {"Find Previous", 2109},
    {"Screenshot", 2110},
    {"Cancel", 2111},
    {"Information", 2112},
    {"Warning", 2113},
    {"Error", 2114},
    {"Question", 2115},
    {"Insert/Main", 2116},
    {"Insert/Child", 2117},
    {"Insert/Sibling", 2118},
    {"Toggle All", 2119},
    {"Preview", 2120},
    {"Support", 2121},
    {"Mailbox", 2122},
    {"Email", 2123},
    {"Folder", 2124},
    {"Transparency", 2125},
    {"Delete Line", 2126},
    {"Maximize/Left", 2128},
    {"Maximize/Right", 2129},
    {"Download", 2130},
    {"Selection Mode", 2131},
    {"Security", 2132},
    {"Font Face", 2133},
    {"Speak", 2135},
    {"Discard Paragraphs Containing", 2136},
    {"Help", 2137},
    {"Calendar", 2138},
    {"Add", 2139},
    {"Align", 2140},
    {"Accept", 2141},
    {"Refresh", 2142},
    {"No", 2143},
    {"Preview Files", 2144},
    {"Import Skin", 2145},
    {"Character Set", 2147},
    {"Column: Maximize", 2149},
    {"Death", 2150},
    {"Columns: Maximize", 2151},
    {"Success", 2152},
    {"Delete Row", 2153},
    {"Insert Table Row", 2154},
    {"Skin Browser", 2156},
    {"Delete Column", 2157},
    {"Backup", 2158},
    {"Table Properties", 2159},
    {"Password", 2160},
    {"Columns: Default", 2161},
    {"Yes To All", 2162},
    {"Sad", 2163},
    {"Move Row Up", 2164},
    {"Move Row Down", 2165},
    {"Paste/HTML", 2166},
    {"Folder-Up", 2167},
    {"Print Page Range", 2168},
    {"Move Up", 2170},
    {"Move Down", 2171},
    {"File", 2172},
    {nullptr, 2173},
    {"Zoom In", 2178},
    {"Zoom Out", 2179},
};

namespace {

// pictures[i] belongs to stock_picture_names[i]; inserting a row in the table shifts both
// together.
Picture pictures[STOCK_PICTURE_COUNT];
Picture help_picture;

// Binary search over the resource numbers, -1 when the number is absent. For 2007, which falls in
// a gap, the last steps look at index 6 (2006), then index 7 (2008), after which low is 7 and high
// is 6 and the loop ends.
int index_of(int32_t resource) {
  int low = 0, high = STOCK_PICTURE_COUNT - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int32_t id = stock_picture_names[mid].resource;
    if (id == resource) return mid;
    if (id < resource) low = mid + 1; else high = mid - 1;
  }
  return -1;
}

}  // namespace

// The pointer refers to static storage: it stays valid while the program runs and must not be
// deleted.
Picture* stock_picture(int32_t resource) {
  int i = index_of(resource);
  return i < 0 ? nullptr : &pictures[i];
}

// A plain walk, since the names are not in alphabetical order. A null name finds nothing; it does
// not select the unnamed entry.
Picture* stock_picture_named(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < STOCK_PICTURE_COUNT; ++i) {
    const char* own = stock_picture_names[i].name;
    // The unnamed entry has a null name, which strcmp must not be given.
    if (own && std::strcmp(own, name) == 0) return &pictures[i];
  }
  return nullptr;
}

void builtin_images_bind() {
  for (int i = 0; i < STOCK_PICTURE_COUNT; ++i) {
    int32_t resource = stock_picture_names[i].resource;
    // This one is loaded straight into the image member, so it has pixels as soon as the loop
    // passes it; the others only get a binding here.
    if (resource == STOCK_PICTURE_SELECT_ALL)
      pictures[i].image.resource_data_load(resource, picture_resource_module());
    else
      pictures[i].bind(resource, PICTURE_KIND_IMAGE);
  }
}

Picture& help_viewer_picture() {
  // The test looks at the image, not at the binding, so calls made before the picture has loaded
  // bind it again. Once the image holds something, the binding is left alone.
  if (help_picture.image.is_empty())
    help_picture.bind(HELP_VIEWER_PICTURE_RESOURCE, PICTURE_KIND_IMAGE_2);
  return help_picture;
}
