// Content types of attachment and embedded file names by extension.
#include <cstring>

#include "qx/net/email_message.h"

namespace {

// Maps a file name to a MIME content type through a fixed table of extensions. The lookup takes
// the text after the last dot, lowers its case and walks the rows until one matches. Names that
// give no match get the general binary type, so callers receive a usable string for every input,
// null included. The table is constant and the returned pointers refer to string literals, so
// nothing has to be freed and no call order matters.
struct MimeTypeRow {
  // Stored without the dot and in lower case; a row with capitals would never match, because the
  // lookup lowers the name's extension first.
  const char* extension;
  // Handed out directly by the lookup, so it must point to text that lives as long as the program.
  const char* type;
};

// Looked up in order, exact lower-case extensions.
const MimeTypeRow MIME_TYPES[] = {
    {"7z", "application/x-7z-compressed"},
    {"aac", "audio/x-aac"},
    {"ace", "application/x-ace-compressed"},
    {"apk", "application/vnd.android.package-archive"},
    {"asc", "application/pgp-signature"},
    {"avi", "video/x-msvideo"},
    {"bmp", "image/bmp"},
    {"chm", "application/vnd.ms-htmlhelp"},
    {"class", "application/java-vm"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"doc", "application/msword"},
    {"docm", "application/vnd.ms-word.document.macroenabled.12"},
    {"dot", "application/msword"},
    {"dotm", "application/vnd.ms-word.template.macroenabled.12"},
    {"eml", "message/rfc822"},
    {"f4v", "application/x-f4v"},
    {"flv", "application/x-flv"},
    {"gif", "image/gif"},
    {"hlp", "application/winhlp"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"img", "application/x-iso9660-image"},
    {"iso", "application/x-iso9660-image"},
    {"jar", "application/java-archive"},
    {"java", "text/x-java-source"},
    {"jpe", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "application/javascript"},
    {"json", "application/json"},
    {"kar", "audio/midi"},
    {"log", "text/plain"},
    {"m1v", "video/mpeg"},
    {"m2a", "audio/mpeg"},
    {"m2v", "video/mpeg"},
    {"m3a", "audio/mpeg"},
    {"mdb", "application/x-msaccess"},
    {"mid", "audio/midi"},
    {"midi", "audio/midi"},
    {"mime", "message/rfc822"},
    {"mp2", "audio/mpeg"},
    {"mp2a", "audio/mpeg"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"mpe", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"mpg", "video/mpeg"},
    {"mpga", "audio/mpeg"},
    {"mpkg", "application/vnd.apple.installer+xml"},
    {"msg", "message/rfc822"},
    {"oga", "audio/ogg"},
    {"ogg", "audio/ogg"},
    {"ogv", "video/ogg"},
    {"p10", "application/pkcs10"},
    {"p12", "application/x-pkcs12"},
    {"p7b", "application/x-pkcs7-certificates"},
    {"p7m", "application/pkcs7-mime"},
    {"p7r", "application/x-pkcs7-certreqresp"},
    {"p7s", "application/pkcs7-signature"},
    {"p8", "application/pkcs8"},
    {"pcx", "image/x-pcx"},
    {"pdf", "application/pdf"},
    {"pgp", "application/pgp-encrypted"},
    {"png", "image/png"},
    {"pot", "application/vnd.ms-powerpoint"},
    {"ppa", "application/vnd.ms-powerpoint"},
    {"pps", "application/vnd.ms-powerpoint"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"psd", "image/vnd.adobe.photoshop"},
    {"pst", "application/vnd.ms-outlook"},
    {"pub", "application/x-mspublisher"},
    {"qt", "video/quicktime"},
    {"qxd", "application/vnd.quark.quarkxpress"},
    {"rar", "application/x-rar-compressed"},
    {"rfc822", "message/rfc822"},
    {"rmi", "audio/midi"},
    {"rtf", "text/rtf"},
    {"ser", "application/java-serialized-object"},
    {"sig", "application/pgp-signature"},
    {"sit", "application/x-stuffit"},
    {"spx", "audio/ogg"},
    {"svg", "image/svg+xml"},
    {"svgz", "image/svg+xml"},
    {"swf", "application/x-shockwave-flash"},
    {"tar", "application/x-tar"},
    {"tga", "image/x-targa"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"torrent", "application/x-bittorrent"},
    {"tsv", "text/tab-separated-values"},
    {"ttc", "application/x-font-ttf"},
    {"ttf", "application/x-font-ttf"},
    {"txt", "text/plain"},
    {"vcf", "text/x-vcard"},
    {"wav", "audio/x-wav"},
    {"wcm", "application/vnd.ms-works"},
    {"wdb", "application/vnd.ms-works"},
    {"wks", "application/vnd.ms-works"},
    {"wma", "audio/x-ms-wma"},
    {"wmv", "video/x-ms-wmv"},
    {"wpd", "application/vnd.wordperfect"},
    {"wps", "application/vnd.ms-works"},
    {"xap", "application/x-silverlight-app"},
    {"xht", "application/xhtml+xml"},
    {"xhtml", "application/xhtml+xml"},
    {"xla", "application/vnd.ms-excel"},
    {"xlc", "application/vnd.ms-excel"},
    {"xlm", "application/vnd.ms-excel"},
    {"xls", "application/vnd.ms-excel"},
    {"xlt", "application/vnd.ms-excel"},
    {"xlw", "application/vnd.ms-excel"},
    {"xml", "text/xml"},
    {"xps", "application/vnd.ms-xpsdocument"},
    {"zip", "application/zip"},
};

}  // namespace

// The count comes from the array itself, so it follows when rows are added or removed.
int mime_type_table_size() { return static_cast<int>(sizeof MIME_TYPES / sizeof MIME_TYPES[0]); }

// Never returns null or an empty string, which lets the part writers use the result without a
// check. Only the name is examined, not the file's content.
const char* mime_type_of_file(const char* name) {
  // The last dot decides: "backup.tar.gz" yields "gz", which has no row and so ends in the
  // fallback, although "tar" has one.
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  // A name that ends in its dot, such as "readme.", has no extension to look up.
  if (dot && dot[1]) {
    String extension(dot + 1);
    // Lowering a copy makes "Photo.JPG" match the "jpg" row and return image/jpeg, while the
    // caller's name stays unchanged.
    extension.to_lower_ascii();
    // The first match wins, so a second row for the same extension would have no effect.
    for (const MimeTypeRow& row : MIME_TYPES)
      if (extension.equals(row.extension)) return row.type;
  }
  // Reached for a null name, a name without a dot, a trailing dot and an unknown extension alike.
  return "application/octet-stream";
}
