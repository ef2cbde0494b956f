#pragma once
// Aligned and anchored controls, laid out the way the VCL does: controls aligned to the top
// stack downwards in order, to the bottom upwards, left and right inwards, and the client
// control fills what is left; margins count for controls that align with margins; anchored
// controls keep their distance to the anchored edges when their container is resized.

#include <QList>

#include <cstdint>

class QWidget;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

struct TMargins
{
    int32_t Left = 3, Top = 3, Right = 3, Bottom = 3;
};

// Lays out the aligned and anchored children of a container now.
void AlignControls(QWidget *Container);

// Holds off laying out a container while several of its controls change (shown, hidden,
// resized), then lays it out once, as VCL's DisableAlign and EnableAlign do: laid out one change
// at a time, controls shown with the places they had when hidden would be ordered by those.
class TAlignLock
{
public:
    explicit TAlignLock(QWidget *Container);
    ~TAlignLock();
    TAlignLock(const TAlignLock &) = delete;
    TAlignLock &operator=(const TAlignLock &) = delete;

private:
    QWidget *FContainer;
};
