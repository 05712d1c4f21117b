// The form compiler on damaged text: the settings' page fragments and hand
// examples, mutated with fixed seeds, huge literals and deep nesting. Every
// run ends with success or one of the compiler's messages, the offset inside
// the text, the marker at it, the line and column matching it, and clearing
// the form destroys every control it made.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/qx_config.h"

namespace {

// Feeds the form compiler damaged and oversized texts and holds each answer to the same rules.
// sources gathers sound form texts, mutate damages them with a seeded generator, and check
// compiles the result, passes a refusal on to check_error and then clears the form. The list here,
// together with the prefix tested in known_message, is the full set of messages a refusal may
// carry, so a new compiler message has to be added here too.
const char* const messages[] = {
    "Type name expected",
    "'{' or ';' expected after type name.",
    "Property name expected",
    "Expected a property value inside tick marks.",
    "Expected a semi-colon or closing brace.",
    "Expected a semi-colon.",
};

bool known_message(const std::string& m) {
  for (const char* k : messages)
    if (m == k) return true;
  // This message is matched by its start alone, because what follows the prefix varies; rfind with
  // position 0 looks nowhere but at the beginning.
  return m.rfind("Invalid type: ", 0) == 0;
}

class FormMutationTest : public FormTest {
 protected:
  // Compiles the text and checks the answer; false when a check failed.
  void check(const std::string& text) {
    DynamicInterface form;
    int offset = -1;
    std::string error;
    bool ok = compile(form, text, &offset, &error);
    // The pointers are collected while the form still holds its controls. After clear they are
    // only handed to control_is_alive and never followed here.
    std::vector<Control*> made;
    for (int i = 0; i < form.count(); ++i) made.push_back(form.control_at(i));
    if (!ok) check_error(text, offset, error, form);
    form.clear();
    for (Control* c : made) ASSERT_FALSE(control_is_alive(c)) << text.substr(0, 200);
  }

  // The error text is a message, an empty line, and the source with a marker put in at the offset.
  // For offset 3 in "abcdef" the last part must read "abc <!ERROR!> def". An offset equal to the
  // length is allowed, for an error at the end of the text.
  void check_error(const std::string& text, int offset, const std::string& error, DynamicInterface& form) {
    ASSERT_GE(offset, 0) << text.substr(0, 200);
    ASSERT_LE(offset, static_cast<int>(text.size())) << text.substr(0, 200);
    size_t split = error.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos);
    std::string message = error.substr(0, split);
    EXPECT_TRUE(known_message(message)) << message;
    EXPECT_EQ(error.substr(split + 4), text.substr(0, offset) + " <!ERROR!> " + text.substr(offset));
    int line = 0, column = 0;
    String copy;
    copy.append(text.data(), static_cast<int>(text.size()));
    form_text_line_column(copy, offset, line, column);
    EXPECT_EQ(form.error_line, line);
    EXPECT_EQ(form.error_column, column);
  }

  static std::vector<std::string> sources() {
    std::vector<std::string> out = {
        "text { text='DNS Port:'; widthgroup=1; right }; edit { samerow; limit=5; depend_cb=2; help='DNS port'; "
        "tips='The port number (1-65535) of the DNS server.  This is almost always 53.' }",
        "'Hello'; checkbox{text='On'}; cb-start; edit{incdec='0,10'}; cb-stop",
        "group-start{text='G'}; radio{text='a'; group=1}; radio{text='b'; group=1; checked}; group-stop",
        "bar-start; folder-start{text='F'}; combo{entries='a,,b, c ,'; storage='id'}; bar-stop",
        "scroll{min=1; max=9; notches=3; bsize=2; value=4}; list{entries='x,y'; fb='add,delete'}",
        "button{text='OK'; brab; icon=-1}; button{text='Help'; showhelp='x'; samerow}",
    };
    for (int i = 0; i < settings_count(); ++i) {
      Quillox_Setting* s = setting_at(i);
      if (s && s->form) out.push_back(s->form);
    }
    return out;
  }

  static std::string mutate(std::string text, std::mt19937& random) {
    static const char replacements[] = "'{};=-0123456789";
    int steps = 1 + static_cast<int>(random() % 4);
    // Erasing or cutting can leave nothing, and the remainder by a size of zero below would be
    // undefined, so the loop also stops on an empty text.
    for (int k = 0; k < steps && !text.empty(); ++k) {
      size_t at = random() % text.size();
      switch (random() % 5) {
        case 0: text.erase(at, 1 + random() % 3); break;
        case 1: text.insert(at, 1, text[at]); break;
        case 2:
          if (at + 1 < text.size()) std::swap(text[at], text[at + 1]);
          break;
        // The size less one keeps the literal's closing zero from being picked.
        case 3: text[at] = replacements[random() % (sizeof replacements - 1)]; break;
        default: text = text.substr(0, at); break;
      }
    }
    return text;
  }
};

TEST_F(FormMutationTest, MutatedTextsEndCleanly) {
  std::vector<std::string> texts = sources();
  for (uint32_t seed : {1u, 7u, 2024u}) {
    // One generator serves all the sources of a seed, so adding or changing a source also changes
    // the mutations of those after it.
    std::mt19937 random(seed);
    for (const std::string& source : texts) {
      for (int n = 0; n < 3; ++n) {
        std::string text = mutate(source, random);
        check(text);
        // A failed ASSERT inside check returns from check alone; this test is what ends the loops.
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(FormMutationTest, UnterminatedLiteralsAndHugeTexts) {
  check("text{text='never closed");
  check("'never closed");
  check("edit{tips='a'';'");
  std::string huge(1 << 20, 'x');
  check("text{text='" + huge + "'}");
  check("'" + huge + "'");
  check("text{text='" + huge);
  check("edit{limit=" + std::string(100000, '9') + "}");
  std::string deep;
  // None of these 10000 groups is ever stopped, so they are all still open when the checkbox is
  // reached.
  for (int i = 0; i < 10000; ++i) deep += "group-start;";
  deep += "checkbox";
  check(deep);
  std::string many(100000, ';');
  check("text" + many);
}

}  // namespace
