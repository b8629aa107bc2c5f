#include "core/view.h"

namespace {

// The bounds in the order they are replaced: each is stored before the next is computed, so an
// overflow stops at the bound that no longer fits.
constexpr Real48 ViewState::*kBoundsInOrder[] = {&ViewState::xMax, &ViewState::xMin, &ViewState::yMax,
                                                 &ViewState::yMin};

void ScaleBounds(ViewState& view, Extended (*operation)(Extended, Extended))
{
    const Extended two = ExtendedFromInt(2);
    for (Real48 ViewState::*bound : kBoundsInOrder)
        view.*bound = FromExtended(operation(ToExtended(view.*bound), two));
}

int32_t WrappingSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

void ResetView(ViewState& view) { view = ViewState{}; }

void ZoomIn(ViewState& view) { ScaleBounds(view, ExtendedDivide); }

void ZoomOut(ViewState& view) { ScaleBounds(view, ExtendedMultiply); }

int ZoomCount(const ViewState& view) { return kRealOne.bytes[0] - view.xMax.bytes[0]; }

void PanBy(ViewState& view, int32_t dx, int32_t dy)
{
    view.panX = WrappingSum(view.panX, dx);
    view.panY = WrappingSum(view.panY, dy);
}
