#pragma once

#include <string>

// A file's name as the messages show it, so that no name can move a terminal's cursor, change its
// title, or forge a line of a message: a name of printable characters in valid UTF-8 as it is;
// any other in the quoting of the GNU tools (ls, rm): printable runs in single quotes, and each
// control character, DEL or byte that is no UTF-8 in $'...' with its escape ("\n", "\e", "\x80"),
// so that "x\nDone" is shown as 'x'$'\n''Done', which a shell reads back as that very name.
std::string ShownName(const std::string& name);
