// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one element past the end of a heap array, on purpose, so that AddressSanitizer reports
// it: check_symbolised.cmake reads the report for this function's name.
#include <cstdio>
#include <memory>

int readPastTheEndOnPurpose(int length)
{
    const auto values = std::make_unique<int[]>(std::size_t(length));
    volatile int *at = values.get();
    return at[length];
}

int main(int argc, char **)
{
    std::printf("%d\n", readPastTheEndOnPurpose(argc + 3));
    return 0;
}
