// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Clock.h"

#include <chrono>

namespace platform {

namespace {

std::function<double()>& replacement()
{
    // Built on the first call, so it exists even when another file's static initialiser sets a
    // source.
    static std::function<double()> source;
    return source;
}

} // namespace

double mediaTime()
{
    if (const auto& source = replacement())
        return source();
    using namespace std::chrono;
    // The clock's epoch is unspecified, so only the difference between two readings means
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setMediaTimeSource(std::function<double()> source)
{
    replacement() = std::move(source);
}

} // namespace platform
