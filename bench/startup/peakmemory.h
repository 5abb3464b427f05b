// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace bench {

// The most memory this process has held resident so far, in kB; -1 where it cannot be read.
long long peakResidentKilobytes();

} // namespace bench
