// The product's English text table: what the installer and the uninstaller
// show, by text number. "<product>" is replaced by the product name; the
// formats take the arguments the installer gives each of them.
#include "installer/pack/product_script.h"

namespace {

// Holds the fixed English wording of the setup and uninstall windows and copies it into a script's
// text table. Each row pairs a text with the number it is looked up by, so a row's place in the
// list has no meaning of its own. The compiler checks the numbers through table_in_order, and
// product_texts_fill then copies row by row at run time. The script's table must already have its
// rows by then: product_setup_script creates it with PRODUCT_TEXT_COUNT rows and fills in the
// texts as its last step.
struct ProductText {
  // The row of the script's table that receives the text. It is not the index in kTexts: 27 is
  // left out, so text 28 stands at index 27.
  int number;
  // Points at a string literal, which lasts as long as the program, so the table owns nothing and
  // needs no clean-up.
  const wchar_t* text_w;
};

// Gaps such as 27, 60 or 102 are numbers without a text here. The build checks the numbers but not
// the wording, so the kind and order of the % arguments must be kept when a text is edited: text
// 112 takes the version first and the name second, and text 19 takes a string, a character and
// another string. Some wordings stand under several numbers, as in 99 and 107, and changing one
// leaves the other as it was.
constexpr ProductText kTexts[] = {
    {0, L"<product> Setup"},
    {1, L"This will install <product> on your computer.\r\n\r\nClick Next to continue, or Cancel to leave Setup."},
    {2, L"<product> Setup"},
    {3, L"<product> is already installed in this folder:"},
    {4, L"This version of <product> is already installed in this folder:"},
    {5, L"An older version of <product> is installed in this folder:"},
    {6, L"A newer version of <product> is installed in this folder:"},
    {7, L"Do you want to install over it?"},
    {8, L"Reading the installation data..."},
    {9, L"The installed copy of <product> cannot be removed automatically. Please uninstall it first."},
    {10, L"<product> was removed, but some items could not be:"},
    {11, L"Setup will install <product> in the folder below. To install it somewhere else, click Browse."},
    {12, L"<product> needs %s, which is not installed."},
    {13, L"This installation program is damaged and cannot go on. Please download it again.\r\n\r\nError code: %d"},
    {14, L"This is not a valid folder:"},
    {15, L"<product> Uninstall"},
    {16, L"Drive %c: does not exist."},
    {17, L"Please choose a folder, not the root of a drive."},
    {18, L"Please choose a folder inside %s, not that folder itself."},
    {19, L"The installation needs %s on drive %c:, but only %s is free.\r\n\r\nInstall anyway?"},
    {20, L"<product> Setup"},
    {21, L"<product> Setup"},
    {22, L"The folder %s already exists. Install <product> in it?"},
    {23, L"The folder %s will be created. Go on?"},
    {24, L"Installation folder"},
    {25, L"The folder cannot be created:"},
    {26, L"Registering components..."},
    {28, L"Do you want to cancel the installation?"},
    {29, L"Reading the installation data..."},
    {30, L"The folder's name may hold plain ASCII characters only."},
    {31, L"Cannot write the file"},
    {32, L"Finishing the installation..."},
    {33, L"Uninstall <product>"},
    {34, L"<product> has been removed from your computer."},
    {35, L"Remove shared file"},
    {36, L"Saving the uninstall information..."},
    {37, L"Windows must be restarted to finish the installation. Restart now?"},
    {38, L"%s"},
    {39, L"Please wait while <product> is installed."},
    {40, L"Some parts of <product> could not be installed.\r\n\r\nView the install log (%s)?"},
    {41, L"Installation problems"},
    {42, L"<product> has been installed."},
    {43, L"Setup complete"},
    {44, L"Licence agreement"},
    {45, L"I &agree"},
    {46, L"I &decline"},
    {47, L"Please read the licence agreement. Do you accept its terms?"},
    {48, L"&Next >"},
    {49, L"Cancel"},
    {50, L"Read me"},
    {51, L"Please read the following information."},
    {52, L"&Browse..."},
    {53, L"Do you want to remove <product> from your computer?"},
    {54, L"Installing <product>"},
    {55, L"Uninstall <product>"},
    {56, L"Remove the font %s?"},
    {57, L"Remove font"},
    {58, L"Could not remove"},
    {59, L"The shared file %s is no longer used by any program. Remove it?"},
    {61, L"<product> cannot be installed on %s."},
    {62, L"Checking the installation data..."},
    {65, L"<product> Setup"},
    {66, L"Network folders cannot be used. Please choose a folder on a local drive."},
    {67, L"Removing fonts..."},
    {68, L"Removing files..."},
    {69, L"Removing registry entries..."},
    {70, L"Removing file associations..."},
    {71, L"Please wait while <product> is removed."},
    {72, L"This will upgrade the installed <product>. Go on?"},
    {73, L"The folder %s cannot be written to. Please choose another folder."},
    {74, L"Windows must be restarted to finish removing <product>. Restart now?"},
    {77, L"Installing <file>..."},
    {78, L"Creating shortcuts..."},
    {79, L"&Yes"},
    {80, L"&No"},
    {81, L"<product> needs %d-bit Windows."},
    {82, L"Please choose the language of the installation."},
    {83, L"Start <product>"},
    {84, L"Open the read-me file"},
    {85, L"View the install log"},
    {86, L"Install log"},
    {87, L"Open the document"},
    {88, L"Choose the Start-menu folder for the shortcuts of <product>:"},
    {89, L"Start-menu folder"},
    {90, L"&Install"},
    {91, L"Another installation is running. Please wait until it has finished."},
    {92, L"Space needed:"},
    {93, L"Space free:"},
    {94, L"Language"},
    {95, L"&Finish"},
    {96, L"Drive %c: cannot be used. Please choose a folder on a fixed drive."},
    {97, L"Creating a restore point..."},
    {98, L"The installation was cancelled."},
    {99, L"%s is running. Please close it, then click Retry."},
    {100, L"&Retry"},
    {101, L"The removal was cancelled."},
    {103, L"Welcome"},
    {104, L"&Uninstall"},
    {105, L"More about <product>: <a>the product page</a>"},
    {106, L"Versions of <product> below %s cannot be installed over the installed one."},
    {107, L"%s is running. Please close it, then click Retry."},
    {108, L"Removing installed packages..."},
    {109, L"Before you remove <product>: would you like help with it?"},
    {110, L"Get help"},
    {111, L"Setup cancelled"},
    {112, L"<product> needs version %s or later of %s."},
    {113, L"Preparing the installation..."},
};

// Every text has its row, in ascending order without repeats.
constexpr bool table_in_order() {
  // Starting one below the lowest row lets text 0 pass as the first and refuses a negative number.
  int last = -1;
  for (const ProductText& t : kTexts) {
    // After 26, the number 28 passes, since gaps are allowed; a second 28 fails as a repeat, and
    // 114 fails because the last row is 113. A text added at the end therefore needs
    // PRODUCT_TEXT_COUNT raised with it.
    if (t.number <= last || t.number >= PRODUCT_TEXT_COUNT) return false;
    last = t.number;
  }
  return true;
}
// A wrong number stops the build here, before a text could overwrite another one's row or fall
// outside the table.
static_assert(table_in_order(), "text numbers ascend and stay inside the table");

}  // namespace

void product_texts_fill(SetupScript& script) {
  // A number for which the script's table gives no cell is skipped without a message, so a script
  // made with fewer rows just lacks the later texts. Rows whose number is not in kTexts keep what
  // they held before the call.
  for (const ProductText& t : kTexts)
    if (String* cell = script.texts_w.get(t.number)) cell->assign_w(t.text_w);
}
