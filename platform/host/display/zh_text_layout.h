// Stands in for the host's label placement: the texts of one view frame are
// laid out together after projection, so that no two drawn texts overlap.
// A text stays centred on (or starting at) its anchor where it fits; one
// that does not is moved to the nearest free place within the view and gets
// a thin leader from its anchor (the nearest free place within a bound of
// its anchor, else the nearest anywhere in the view, with a longer leader);
// only a text with no free place in the whole view is left out of the
// frame. A text its drawer has already placed clear of the frame (a frame's
// letter) keeps its place, and the others keep off it. zh::DrawViewFrame lays out
// the frame it draws; the placements stay readable for picking until the
// view's next frame.
//
// Texts are measured by the display's text metric: the host program that
// draws them installs its own (zorhost measures with the font it paints
// with), the stand-in's estimate serves where nothing draws.
#pragma once

#include <functional>
#include <vector>

#include "platform/host/base/opennurbs_string.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"

class CRhinoView;
class ON_Viewport;

namespace zh {

// A text's extent at a pixel height: its advance and the ascent and descent
// about its baseline, in pixels.
struct TextExtent {
    double advance = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
};

// Screen rectangle, x to the right and y down, in pixels of the view.
struct ScreenRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

using TextMeasure = std::function<TextExtent(const ON_wString& text, const ON_wString& font, int pixels)>;

// The metric every later layout and pick uses; an empty one restores the
// stand-in's estimate.
void SetTextMeasure(TextMeasure measure);
TextExtent MeasureText(const ON_wString& text, const ON_wString& font, int pixels);

// The views' normal label height in pixels: no text is drawn smaller.
constexpr int kNormalTextPixels = 12;

// The pixel height a string asked for at that height is drawn at: its
// whole pixels, never below the normal label height. Whoever places a text
// measures it at this height, so that the text keeps the place it was given.
int DrawnTextPixels(double asked);

// The pixel height and font a recorded string or dot is drawn with (a dot
// carries neither: the viewports' dot font, 12 pixels; a string at
// DrawnTextPixels of its asked height).
int TextPixels(const DrawCall& call);
ON_wString TextFont(const DrawCall& call);

// The rectangle a text of that extent covers drawn at the screen point:
// middle-justified it is centred on the point; otherwise it starts at the
// point on its baseline. A dot is its text centred on the point on a box 4
// pixels wider on each side and 2 taller.
ScreenRect TextRectAt(const TextExtent& extent, double x, double y, bool middle, bool dot);

// One text to place: its anchor and the rectangle it covers there.
struct LabelRequest {
    double anchor_x = 0.0;
    double anchor_y = 0.0;
    ScreenRect at_anchor;
    // Already set clear of the frame by its drawer (a frame's letter past
    // its axis tip): it stays at its anchor, and is taken before the others,
    // which keep off it.
    bool placed = false;
    // The input of a command the text belongs to (one edge with its
    // support, one curve, ...; 0: none). The texts of one input are kept by
    // their own anchors: a text with a group is placed nearer an anchor of
    // its own group than any anchor of another group, never over the leader
    // of another group's text, and its own leader passes no text of another
    // group. Where the view has no such room it is placed as a text
    // without a group.
    int group = 0;
    // A text that is itself a handle (a press on it picks it: a draggable
    // value, a clickable option): it is placed before the other texts, by
    // the texts and reserved rectangles alone, so that it stands where it
    // stood before the handles' marks were kept free and a press finds it
    // there; it is not kept off the marks, and the others keep off it.
    bool handle = false;
};

struct LabelPlacement {
    bool shown = false;    // false: left out
    bool moved = false;    // placed off its anchor
    bool leader = false;   // a leader is drawn from the anchor to leader_x, leader_y
    ScreenRect rect;       // where it is drawn (when shown)
    double leader_x = 0.0; // the leader's end: the point of the rectangle nearest the anchor
    double leader_y = 0.0;
    // A text of a group: placed by its group's rule (false: the view had no
    // such place, as where another input's anchor crowds its own).
    bool apart = true;
};

struct LabelLayoutLimits {
    // Free pixels kept between two texts one above the other, and side by
    // side (at least a space, so that two words never read as one).
    double gap = 1.0;
    double side_gap = 5.0;
    // How far a text looks for a place first, in multiples of its height
    // and at least in pixels; one with none free within it takes the
    // nearest free place anywhere in the view.
    double reach_heights = 6.0;
    double reach_min_pixels = 60.0;
    // A moved text keeps this many pixels clear around its anchor (a square
    // about it) and at least as many from every other text and reserved
    // rectangle, so that its leader is long enough to be seen and its end
    // next to the text is free; every moved text gets a leader.
    double leader_min_pixels = 4.0;
};

// Places the texts in their order, each where it fits nearest its anchor:
// within the view, apart from the reserved rectangles and from every text
// placed before it; once moved, clear of the square of leader_min_pixels
// about its anchor and that far from the others. Texts already placed
// (LabelRequest::placed) stay at their anchors and are taken first, then the
// texts that are handles (LabelRequest::handle), then the rest, which also
// keep off the marks (the screen boxes of the handles' markers and
// arrowheads). A text whose anchor lies outside the view is left out, and
// so is one with no free place in the view.
std::vector<LabelPlacement> LayOutLabels(const std::vector<LabelRequest>& requests, const ScreenRect& view,
                                         const std::vector<ScreenRect>& reserved,
                                         const LabelLayoutLimits& limits = LabelLayoutLimits(),
                                         const std::vector<ScreenRect>& marks = {});

// The largest screen box, in pixels on each side, of a polygon the frame
// counts as a handle's mark (a marker, an arrowhead); a larger one (a
// plane's face) is ground that texts may lie on.
constexpr double kHandleMarkPixels = 48.0;

// The distance of the point from the rectangle (0 inside it).
double DistanceToRect(const ScreenRect& r, double x, double y);
// Whether the segment from a to b meets the open inside of the rectangle.
bool SegmentMeetsRect(double ax, double ay, double bx, double by, const ScreenRect& r);

// Screen rectangles the host program paints texts of its own in (a view's
// name), kept free of the view's texts.
void SetViewReservedTextRects(const CRhinoView& view, std::vector<ScreenRect> rects);

// Lays out the texts of the frame recorded in the pipeline (strings and dots,
// in world or screen coordinates; laid-out text objects keep their place):
// strings asked for below the normal label height are recorded at it; texts
// that are not handles themselves keep off the frame's small polygons
// (handle markers and arrowheads, at most kHandleMarkPixels across);
// moved texts are recorded at their new place, each after its
// leader (line_2d, width 1, in the text's colour, or black or white where
// that colour does not stand out against the view's background; where it
// would cross another text it is broken off, so that it does not run over
// letters, unless too little of it would show then); texts left out are
// dropped, and
// so are texts behind the eye. A text wholly outside the view, which shows
// nothing, stays as drawn and takes no room.
// zh::DrawViewFrame calls it last. Off (SetTextLayoutEnabled) the frame
// keeps its texts as drawn.
void LayOutFrameTexts(const CRhinoView* view, CRhinoDisplayPipeline& pipeline);
void SetTextLayoutEnabled(bool on);
bool TextLayoutEnabled();

// Where a text anchored at the screen point (within half a pixel) was drawn
// in the viewport's last laid-out frame: 1 with its rectangle, 0 when it was
// left out, -1 when that frame holds no such text.
int LaidOutTextRect(const ON_Viewport& viewport, const ON_wString& text, double anchor_x, double anchor_y,
                    ScreenRect& rect);

// Every text of the viewport's last laid-out frame: its anchor, its group,
// whether it is shown and where, and its leader's end next to it (the
// anchor itself for a text at its anchor).
struct LaidOutLabel {
    ON_wString text;
    double anchor_x = 0.0;
    double anchor_y = 0.0;
    int group = 0;
    bool shown = false;
    ScreenRect rect;
    double leader_x = 0.0;
    double leader_y = 0.0;
    bool apart = true;  // LabelPlacement::apart
    bool handle = false;  // LabelRequest::handle
};
std::vector<LaidOutLabel> LaidOutLabels(const ON_Viewport& viewport);

}  // namespace zh
