#pragma once

#include <QString>

namespace artgen {

// The program icon: the small red car of lane 1's car skin, drawn large and smooth, 128 x 128
// with alpha, written as a PNG. Throws std::runtime_error.
void writeIcon(const QString &path);

} // namespace artgen
