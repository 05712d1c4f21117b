// XML documents: a small reader and writer that gives back what it read, and
// a settings store over the element tree.
//
// XML_Document holds a file as header nodes (declaration, comments, document
// type), one root XML_Element and the text after it. Reading keeps every
// byte: white space and text between tags, text inside tags that is not an
// attribute (the tag tail), white space in end tags, comments, quote kinds.
// Writing a document that was read gives the same bytes back. Nothing is
// decoded while reading; entities are decoded and encoded only when values
// are exchanged through the settings-store facet.
//
// The reader accepts elements, attributes in quotes, comments, and before
// the root processing instructions and <!...> markup; anything else fails
// (CDATA, markup other than elements and comments inside an element, '<' in
// text, an end tag whose name differs, a missing end tag). A child whose
// start tag was read but which is broken fails the whole read (the error
// position just after the failing end tag), so that a file is never loaded
// short of a part. Elements nest at most XML_MAX_DEPTH deep; deeper input fails.
//
// Settings: path segments are element names and a value is the text of an
// element. A document built through the facet starts from the reset root and
// lays new elements out one per line.
//
// Elements own their children and cannot be copied: copying one, and every
// operation of the children container that would copy one, is a fatal error
// (module "qx_xml", line 164).
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/list.h"
#include "qx/core/string.h"
#include "qx/system/settings_store.h"

class ByteSink;
class StringStream;
class Var;

inline constexpr int XML_MAX_DEPTH = 1000;

// One attribute of an element or of a processing instruction.
class XML_Attribute {
 public:
  String name;
  String value;    // as read: entities are not decoded
  String leading;  // the white space before the name
  char quote = 0;  // the quote character that enclosed the value

  virtual ~XML_Attribute() = default;
  // White space, name, '=', a quoted value; false (to be taken back by the
  // caller) for anything else.
  virtual bool read(StringStream& in);
  // False for an empty name. A value holding its quote character is written
  // in the other one.
  virtual bool write(ByteSink& out);
};

enum : int32_t {
  XML_NODE_COMMENT = 1,      // <!--...-->
  XML_NODE_INSTRUCTION = 2,  // <?...?>
  XML_NODE_MARKUP = 3,       // <!...>
};

// One node before the root element.
class XML_Node {
 public:
  String content;  // comment text, markup text, or the instruction's target
  List<XML_Attribute> attributes;  // instructions only
  String leading;                  // the text before the node's '<'
  String tail;                     // instructions: text before "?>"
  int32_t kind = 0;
  bool was_read = false;  // read from text: written back as read, even empty

  virtual ~XML_Node() = default;
  // False, with the reader back where it was, when the next markup is not a
  // header node (the root element then reads from there).
  virtual bool read(StringStream& in);
  // False when the content is empty, unless the node was read that way.
  virtual bool write(ByteSink& out);
  XML_Attribute* find_attribute(const char* attribute_name);
};

class XML_Element;

// The children of an element: they are owned, and never copied.
class XML_Children : public Deque<XML_Element> {
 public:
  XML_Children() = default;
  XML_Children(const XML_Children&) = delete;
  XML_Children& operator=(const XML_Children&) = delete;

  XML_Element* add(const XML_Element& v) override;
  XML_Element* add_copy(const XML_Element* v) override;
  void add_all(const Collection<XML_Element>& other) override;
  void add_repeat(const XML_Element& v, int n) override;
  void copy_to(XML_Element* destination) override;
  XML_Element* prepend(const XML_Element& v) override;
  XML_Element* prepend_copy(const XML_Element* v) override;
  void prepend_all(const Collection<XML_Element>& other) override;
  XML_Element* insert(int index, const XML_Element& v) override;
  XML_Element* insert_copy(int index, const XML_Element* v) override;
  void assign_from(const Vector<XML_Element>& other);
};

enum : int32_t {
  XML_ELEMENT = 0,
  XML_ELEMENT_COMMENT = 1,
};

class XML_Element {
 public:
  int32_t kind = XML_ELEMENT;
  String leading;  // text between the previous sibling (or the start tag) and '<'
  String name;
  List<XML_Attribute> attributes;
  String tag_tail;  // text in the start tag after the attributes
  String text;      // text after the last child; a comment's text
  XML_Children children;
  String end_tail;  // text in the end tag after the name
  XML_Element* parent = nullptr;
  bool self_closing = false;

  XML_Element() = default;
  // Fatal: elements are never copied.
  XML_Element(const XML_Element&);
  XML_Element& operator=(const XML_Element&);
  virtual ~XML_Element() = default;

  virtual bool read(StringStream& in);
  virtual bool write(ByteSink& out);

  // A new last child (kind element, leading text CR LF) whose parent is this.
  XML_Element* add_child();
  XML_Element* add_child(const char* child_name);
  // The first element child with exactly this name (case-sensitive); a
  // length of INT_MAX measures the C string. Comments are not searched.
  XML_Element* find_child(const char* child_name, int length = INT_MAX);
  int find_child_index(const char* child_name, int length = INT_MAX);
  // The text member of that child, or null.
  String* child_text(const char* child_name);
  // Removes and destroys the first child of that name.
  bool remove_child(const char* child_name);

 protected:
  // What reading one element gave: the element, no element (the next markup
  // is the parent's end tag, or there is no more markup: the end of the
  // parent's children), or a broken element, which fails the whole read.
  enum class Read_Result { element, none, broken };
  Read_Result read_nested(StringStream& in, int depth);
};

class XML_Document : public SettingsStore {
 public:
  List<XML_Node> header_nodes;
  XML_Element root;
  int32_t error_position = 0;  // where reading stopped when it failed
  XML_Element* current = nullptr;  // of the settings facet; null is the root
  char path_separator = '\\';      // of edit_file's element paths
  String trailing_text;            // everything after the root element
  String version;                  // of the declaration
  String encoding;
  int32_t code_page = -1;  // for entities in exchanged values; -1 unknown

  XML_Document();
  XML_Document(const XML_Document&) = delete;
  XML_Document& operator=(const XML_Document&) = delete;

  virtual bool read(StringStream& in);
  virtual bool write(ByteSink& out);

  // No header nodes, version, encoding or trailing text; code page -1; the
  // facet at the root; the root an empty element "root" with text CR LF.
  void reset();

  // Reads the file's bytes (path text) and parses them: the file error code
  // of loading, 14 when the text is no document this reader accepts, 0.
  int load_file(const char* path);
  // Writes the document beside the file first and then puts it in the
  // file's place, so that a failure leaves the old file as it was: the
  // file error code, 14 when writing fails, 0.
  int save_file(const char* path);
  // Loads the file, removes the element that element_path names (names
  // separated by backslashes from the root, an optional one in front) and
  // saves the file. 0 done; 1 invalid file name; 2 another load error; 3 not
  // a valid document; 4 file locked; 5 a segment on the way is missing; 6
  // the element to remove is missing; 7 saving failed.
  static int edit_file(const char* path, const char* element_path);

  // ---- the settings-store facet ----
  bool go_root() override;
  // Writing: the value's text, entities encoded with the code page, becomes
  // the text of the child of that name (added when missing). Reading: the
  // child's text, decoded, becomes the value (type string); false when
  // there is no such child.
  bool exchange(const char* value_name, Var& value) override;
  void go_up() override;
  bool remove(const char* child_name) override;
  // Into the child of that name; writing adds it when missing (text CR LF),
  // reading fails.
  bool enter(const char* child_name) override;
  // Removes all children of the current element (nothing at the root
  // reached through reset).
  void clear() override;
};
