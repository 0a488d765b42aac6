#pragma once

// The field-text grammar stated a second time, in another shape than the
// production reader: fold the text with the Unicode tables the toolkit
// exposes, match one regular expression, and take the value from the exact
// reference. Used only to judge the reader.

#include <QStringView>

#include <optional>
#include <string>

namespace grammar {

// The text with blanks folded to ' ', decimal digits of every script to
// '0'..'9', and anything else outside ASCII to '#'.
std::string fold(QStringView text);

// Whether the folded text is a number at all.
bool is_number(const std::string &folded);

// The value the grammar gives the text, or nullopt for no number.
std::optional<double> read(QStringView text);

} // namespace grammar
