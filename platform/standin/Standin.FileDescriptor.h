#pragma once
// A file descriptor of the stand-in's own, closed once when its owner goes.

#include "Platform.OwnedHandle.h"

#include <unistd.h>

struct TFileDescriptorTraits
{
    using THandleType = int;
    static constexpr int None() { return -1; }
    static bool IsValid(int Handle) { return Handle >= 0; }
    // Not retried on EINTR: Linux has let go of the descriptor whatever close says.
    static bool Close(int Handle) { return ::close(Handle) == 0; }
};
using TFileDescriptor = TOwnedHandle<TFileDescriptorTraits>;
