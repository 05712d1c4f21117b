// Stand-ins for the plug-ins that are not built (OpenEXR, JPEG 2000, camera
// RAW, WebP, JPEG XR): each registers its format name and extensions (which
// FreeImage's name lookups read from every plug-in) so that the plug-in table
// keeps the published format numbers, and offers no load, save or
// validation: such files are reported as not loadable.
#include "FreeImage.h"
#include "Plugin.h"

#define QX_MISSING_PLUGIN(init, name, extensions)                            \
  static const char* DLL_CALLCONV init##_format() { return name; }          \
  static const char* DLL_CALLCONV init##_extensions() { return extensions; } \
  static const char* DLL_CALLCONV init##_description() { return name " (not built)"; } \
  void DLL_CALLCONV init(Plugin* plugin, int) {                             \
    plugin->format_proc = init##_format;                                    \
    plugin->extension_proc = init##_extensions;                             \
    plugin->description_proc = init##_description;                          \
  }

QX_MISSING_PLUGIN(InitEXR, "EXR", "exr")
QX_MISSING_PLUGIN(InitJ2K, "J2K", "j2k,j2c")
QX_MISSING_PLUGIN(InitJP2, "JP2", "jp2")
QX_MISSING_PLUGIN(InitRAW, "RAW", "3fr,arw,bay,bmq,cap,cine,cr2,crw,cs1,dc2,dcr,drf,dsc,dng,erf,fff,ia,iiq,k25,kc2,kdc,mdc,mef,mos,mrw,nef,nrw,orf,pef,ptx,pxn,qtk,raf,raw,rdc,rw2,rwl,rwz,sr2,srf,srw,sti,x3f")
QX_MISSING_PLUGIN(InitWEBP, "WEBP", "webp")
QX_MISSING_PLUGIN(InitJXR, "JXR", "jxr,wdp,hdp")
