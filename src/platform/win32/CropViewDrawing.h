#pragma once
// The crop view's drawing through GDI: the whole opened picture scaled into
// its overview rectangle, and the crop box's outline over it, light inside
// dark so that it shows on any picture. Where the overview and the box lie
// is the crop view's rule (ui/CropView.h); this only draws them.

#include <windows.h>

#include <cstdint>

#include "platform/Platform.h"

namespace ombrel {

class CDib;

// Draws `picture` whole into `place` of `dc`, scaled by GDI's halftone
// stretching (which blends neighbouring pixels where the default stretching
// drops rows and columns), or copied when the sizes agree.
void drawPictureScaled(HDC dc, const CDib& picture, const PixelRect& place);

// The outline of `box`: a white line on its edge pixels, a black one just
// outside them.
void drawBoxOutline(HDC dc, const PixelRect& box);

// A picture scaled once to a size and kept as a bitmap, so that a drag,
// which draws at every move, does not scale the whole picture each time.
class ScaledPicture {
public:
    ScaledPicture() = default;
    ~ScaledPicture() { forget(); }
    ScaledPicture(const ScaledPicture&) = delete;
    ScaledPicture& operator=(const ScaledPicture&) = delete;

    // Draws `picture` whole into `place` of `dc`, as drawPictureScaled.
    void draw(HDC dc, const CDib& picture, const PixelRect& place);
    // The picture may have changed in place: scale it again next time.
    void forget();

private:
    struct Key {
        const CDib* picture = nullptr;
        const void* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const Key& o) const {
            return picture == o.picture && pixels == o.pixels && width == o.width && height == o.height;
        }
    };
    Key key_;
    HBITMAP scaled_ = nullptr;
};

// Draws the crop view into `dc` (whose area is the frame's), on the face
// colour already there: the overview, then the box's outline.
void drawCropView(HDC dc, ScaledPicture& overview, const CDib& picture, const CropViewGeometry& geometry);

}  // namespace ombrel
