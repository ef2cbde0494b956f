#pragma once
// A handle of the system owned by one object, closed once when the object goes (or on Close), so
// that every early return closes what was opened. Each kind of handle has its traits: its type,
// the value that means none, which values are handles at all, and how one is closed.
//   struct TExampleTraits {
//       using THandleType = int;
//       static constexpr THandleType None() { return -1; }
//       static bool IsValid(THandleType Handle) { return Handle >= 0; }
//       static bool Close(THandleType Handle); // false when closing failed
//   };

#include <utility>

template <typename Traits>
class TOwnedHandle
{
public:
    using THandleType = typename Traits::THandleType;

    TOwnedHandle() = default;
    explicit TOwnedHandle(THandleType AHandle) : FHandle(AHandle) {}
    ~TOwnedHandle() { Close(); }
    TOwnedHandle(const TOwnedHandle &) = delete;
    TOwnedHandle &operator=(const TOwnedHandle &) = delete;
    TOwnedHandle(TOwnedHandle &&Other) noexcept : FHandle(Other.Release()) {}
    TOwnedHandle &operator=(TOwnedHandle &&Other) noexcept
    {
        if (this != &Other) {
            Close();
            FHandle = Other.Release();
        }
        return *this;
    }

    THandleType Get() const { return FHandle; }
    bool Valid() const { return Traits::IsValid(FHandle); }
    // Hands the handle to the caller, who closes it from now on.
    THandleType Release() { return std::exchange(FHandle, Traits::None()); }
    // Closes the handle now; false when the system said closing failed (for a file written
    // through it, its last bytes may not have reached it). Nothing to close is no failure.
    bool Close()
    {
        const THandleType Handle = Release();
        return !Traits::IsValid(Handle) || Traits::Close(Handle);
    }

private:
    THandleType FHandle = Traits::None();
};
