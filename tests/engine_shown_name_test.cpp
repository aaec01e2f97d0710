#include "ShownName.h"
#include "TransformFile.h"

#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plain names, whatever their script, stay as they are; every other is quoted as the GNU tools
// quote it, so that a shell reads the shown text back as the very name.
TEST(ShownName, QuotesOnlyNamesThatCouldDriveATerminal) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"letter.txt", "letter.txt"},
        {"my letter (2).txt", "my letter (2).txt"},
        {"Br\xc3\xbc"
         "cke \xe6\x97\xa5\xe8\xa8\x98 \xf0\x9f\x94\x92",
         "Br\xc3\xbc"
         "cke \xe6\x97\xa5\xe8\xa8\x98 \xf0\x9f\x94\x92"},
        {"", ""},
        {"x\nDone", "'x'$'\\n''Done'"},
        {"\x1b[2J", "$'\\e''[2J'"},
        {"tab\there", "'tab'$'\\t''here'"},
        {"del\x7f", "'del'$'\\x7f'"},
        {"it's\n", "'it'\\''s'$'\\n'"},
        {"\xff", "$'\\xff'"},                   // no UTF-8 at all
        {"\xc3", "$'\\xc3'"},                   // cut short
        {"\xc0\xaf", "$'\\xc0\\xaf'"},          // overlong
        {"\xed\xa0\x80", "$'\\xed\\xa0\\x80'"}, // a surrogate
        {"\xc2\x9b"
         "31m",
         "$'\\xc2\\x9b''31m'"}, // C1 control: a terminal's CSI
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(ShownName(name), shown) << name;
}

#ifndef _WIN32 // Windows takes no control characters in names
// The window shows the run's messages as they are: a name's newline cannot add a line there either.
TEST(ShownName, RunMessagesShowTheNameQuoted) {
    TempFolder folder;
    const std::string missing = folder / "x\nDone";
    ScriptedUi ui;
    ui.openDialogFileName = missing;
    TransformFile(missing, KeyTriple{100, 200, 300}, TransformMode::OverwriteFile, ui);
    EXPECT_EQ(ui.OnlyDialog().message, kCannotOpen + "'" + folder.Path().string() + "/x'$'\\n''Done'");
    EXPECT_EQ(ui.OnlyDialog().message.find('\n'), std::string::npos);
}
#endif

} // namespace
