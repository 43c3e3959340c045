/*
 * Shows one picture in a modal window, fitted to it or at 100 % with scroll bars, and outlines the
 * crop box over it. runModal creates the frame window, its buttons and the canvas, then runs a
 * message loop until WM_CLOSE sets closed_. The static window procedures find the object through
 * the window's user data and pass messages on to handle and handleCanvas. Painting and dragging
 * both take the picture's place from pictureRect, which depends on fitted_ and the scroll
 * positions. The crop box is not stored here: it is asked for through picture_.box and moved
 * through picture_.moveBox, so a repaint shows its current place.
 */
#include "ui/win32/PictureWindowWin32.h"

#include <windowsx.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "image/Dib.h"
#include "platform/win32/OffscreenCanvas.h"
#include "text/MessageText.h"
#include "text/Utf16.h"
#include "ui/win32/ArrowKeys.h"

namespace ombrel {
namespace {

constexpr const wchar_t* kCanvasClassName = L"OmbrelPictureCanvas";

// Sizes at 96 DPI, scaled to the monitor's.
constexpr int kMargin = 6;
constexpr int kButtonGap = 4;
constexpr int kButtonPadding = 24;
constexpr int kButtonHeight = 24;
constexpr int kScrollLine = 20;
constexpr int kWheelStep = 60;
constexpr int kLeastWidth = 360;
constexpr int kLeastHeight = 420;

std::wstring text(const Message& message, Language language) {
    return utf16FromUtf8(renderMessage(message, language));
}

// The font of the owner's controls, as a description at the owner's DPI.
LOGFONTW ownerFont(HWND owner) {
    LOGFONTW font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0));
    // A window that was given no font answers WM_GETFONT with null. Whichever handle is used
    // belongs to someone else: its description is copied and the handle is not deleted.
    if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

// The width depends on the font selected into the device context, so the control's own font goes
// in for the measuring, and the former one goes back before the context is released.
int textWidth(HWND window, HFONT font, const std::wstring& s) {
    const HDC dc = GetDC(window);
    const HGDIOBJ before = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(window, dc);
    return size.cx;
}

RECT clientOf(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

}  // namespace

void PictureWindowWin32::registerClasses() const {
    WNDCLASSEXW probe{};
    probe.cbSize = sizeof probe;
    // The two classes are registered together, so finding the frame's class stands for both, and a
    // later window skips the work.
    if (GetClassInfoExW(instance_, kClassName, &probe)) return;
    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    window.lpfnWndProc = windowProc;
    window.hInstance = instance_;
    window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    window.lpszClassName = kClassName;
    RegisterClassExW(&window);
    WNDCLASSEXW canvas = window;
    canvas.lpfnWndProc = canvasProc;
    canvas.hbrBackground = nullptr;  // the painting covers it all
    canvas.lpszClassName = kCanvasClassName;
    RegisterClassExW(&canvas);
}

PictureWindowWin32::PictureWindowWin32(HINSTANCE instance, HWND owner, const PictureWindow& window, Language language)
    : instance_(instance), owner_(owner), picture_(window), language_(language) {}

PictureWindowWin32::~PictureWindowWin32() {
    // The window goes before the font, because its controls use the font as long as they exist;
    // destroying the frame destroys its children too. After an ordinary close window_ is already
    // null, cleared at WM_NCDESTROY.
    if (window_ != nullptr) DestroyWindow(window_);
    if (font_ != nullptr) DeleteObject(font_);
}

void PictureWindowWin32::runModal() {
    // The other methods use the picture without testing it; this check is what lets them.
    if (picture_.picture == nullptr || !picture_.picture->IsValid()) return;
    registerClasses();
    dpi_ = owner_ ? GetDpiForWindow(owner_) : 96;
    // GetDpiForWindow returns 0 for an invalid window.
    if (dpi_ == 0) dpi_ = 96;

    // Room for the picture at 100 % where the monitor has it: four fifths
    // of its work area at most.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    const DWORD style = WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX;
    // The client area wanted is the picture with the button bar below it: at 96 DPI the bar takes
    // 24 + 2 * 6 = 36, so an 800 x 600 picture asks for 800 x 636.
    RECT wanted{0, 0, picture_.picture->GetWidth(), picture_.picture->GetHeight() + scaled(kButtonHeight + 2 * kMargin)};
    // Grows the rectangle outwards by caption and borders, which makes left and top negative; the
    // size is therefore taken as a difference below.
    AdjustWindowRectExForDpi(&wanted, style, FALSE, 0, dpi_);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. At 96 DPI a work area 1920 wide gives at most 1536, while one 400 wide would give
    // 320 and is raised to 360.
    const int width = std::clamp<int>(wanted.right - wanted.left, scaled(kLeastWidth),
                                      std::max<int>(scaled(kLeastWidth), (work.right - work.left) * 4 / 5));
    const int height = std::clamp<int>(wanted.bottom - wanted.top, scaled(kLeastHeight),
                                       std::max<int>(scaled(kLeastHeight), (work.bottom - work.top) * 4 / 5));
    RECT over{};
    GetWindowRect(owner_, &over);
    // Centred over the owner, then pushed into the work area. An owner from 100 to 700 and a width
    // of 400 give a left edge of (800 - 400) / 2 = 200. For a window wider than the work area the
    // max makes the left edge win, so that the start of the caption stays in view.
    const int left = std::clamp<int>((over.left + over.right - width) / 2, work.left, std::max<int>(work.left, work.right - width));
    const int top = std::clamp<int>((over.top + over.bottom - height) / 2, work.top, std::max<int>(work.top, work.bottom - height));

    // The object travels as the creation parameter; windowProc picks it up at WM_NCCREATE and sets
    // window_ before this call returns.
    window_ = CreateWindowExW(0, kClassName, text({MessageId::kViewTitle}, language_).c_str(), style, left, top, width,
                              height, owner_, nullptr, instance_, this);
    // Nothing has been disabled yet, so the owner stays usable when creation fails.
    if (window_ == nullptr) return;
    createChildren();
    // The children have to exist before they get a font and a place, and the canvas needs its size
    // before setFitted works out the scrolling. The DPI is asked for again because the window may
    // have opened on another monitor than its owner's.
    applyDpi(GetDpiForWindow(window_));
    setFitted(true);

    // This makes the window modal: the owner takes no input until the WM_CLOSE branch of handle
    // enables it again.
    EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetFocus(canvas_);
    MSG message;
    while (!closed_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The program is asked to end: end this loop, and the next one.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Provides Tab between the controls and turns Escape into an IDCANCEL command, which
        // handle answers by closing.
        if (IsDialogMessageW(window_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Reached when the loop broke off with the window still open; going through WM_CLOSE enables
    // the owner and destroys the window as an ordinary close does.
    if (!closed_) SendMessageW(window_, WM_CLOSE, 0, 0);
}

void PictureWindowWin32::createChildren() {
    const auto child = [this](const wchar_t* cls, const std::wstring& caption, DWORD style, int id) {
        // Created without a size, since layOut places the controls once their font is known. For a
        // child window the menu parameter carries the control's identifier.
        const HWND c = CreateWindowExW(0, cls, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        return c;
    };
    // Two faces of one choice, pressed in while chosen; they keep no focus,
    // so that the arrow keys stay the picture's.
    child(L"BUTTON", text({MessageId::kViewFit}, language_), BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, kFitButton);
    // Without WS_GROUP this button stays in the group the first one opened, so pressing one
    // releases the other.
    child(L"BUTTON", text({MessageId::kViewActualSize}, language_), BS_AUTORADIOBUTTON | BS_PUSHLIKE,
          kActualSizeButton);
    child(L"STATIC", text(picture_.sizeLine, language_), SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX, kSizeLine);
    // canvasProc receives the same object and sets canvas_ during this call, so messages sent
    // while the canvas is being created already find it.
    canvas_ = CreateWindowExW(0, kCanvasClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL,
                              0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCanvas)), instance_,
                              this);
}

void PictureWindowWin32::applyDpi(UINT dpi) {
    dpi_ = dpi != 0 ? dpi : 96;
    LOGFONTW font = ownerFont(owner_);
    const UINT ownerDpi = owner_ ? GetDpiForWindow(owner_) : 96;
    // The owner's font height is meant for the owner's DPI and is converted to this window's: -12
    // at 96 becomes -18 at 144.
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi_), static_cast<int>(ownerDpi != 0 ? ownerDpi : 96));
    const HFONT made = CreateFontIndirectW(&font);
    for (int id : {kFitButton, kActualSizeButton, kSizeLine})
        SendMessageW(GetDlgItem(window_, id), WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    // A control does not own the font it is given, so the old one is deleted here, after the
    // controls have been switched to the new one.
    if (font_ != nullptr) DeleteObject(font_);
    font_ = made;
    // The button widths are measured with the font, so a new font needs a new layout.
    layOut();
}

void PictureWindowWin32::layOut() {
    // WM_SIZE can arrive while the window is being created, before there is a canvas to place.
    if (window_ == nullptr || canvas_ == nullptr) return;
    const RECT client = clientOf(window_);
    const int margin = scaled(kMargin), height = scaled(kButtonHeight);
    // The bar keeps to the bottom edge and the canvas takes what is above it. At 96 DPI a client
    // height of 500 puts the bar at 500 - 6 - 24 = 470 and makes the canvas 464 high.
    const int barTop = std::max<int>(0, client.bottom - margin - height);
    int x = margin;
    for (int id : {kFitButton, kActualSizeButton}) {
        const HWND button = GetDlgItem(window_, id);
        wchar_t caption[64] = {};
        GetWindowTextW(button, caption, 64);
        const int width = textWidth(button, font_, caption) + scaled(kButtonPadding);
        MoveWindow(button, x, barTop, width, height, TRUE);
        x += width + scaled(kButtonGap);
    }
    // The size line gets the rest of the row, down to nothing when the buttons fill it.
    MoveWindow(GetDlgItem(window_, kSizeLine), x, barTop, std::max<int>(0, client.right - margin - x), height, TRUE);
    MoveWindow(canvas_, 0, 0, client.right, std::max<int>(0, barTop - margin), TRUE);
    // The canvas has a new size, so the scroll ranges change and the positions may have to be
    // pulled back.
    updateScrollBars();
    InvalidateRect(canvas_, nullptr, FALSE);
}

void PictureWindowWin32::setFitted(bool fitted) {
    fitted_ = fitted;
    CheckRadioButton(window_, kFitButton, kActualSizeButton, fitted ? kFitButton : kActualSizeButton);
    scrollX_ = scrollY_ = 0;
    // At 100 % the crop box is what is being placed: it comes into view
    // (its middle, when it is larger than the window).
    if (!fitted && picture_.box)
        if (const std::optional<CropBox> box = picture_.box()) {
            const RECT client = clientOf(canvas_);
            // Puts the middle of the box in the middle of the canvas: a box at 1000, 400 wide, in
            // a canvas 600 wide gives 1000 + 200 - 300 = 900. Near the picture's edges the result
            // can be negative or too large; updateScrollBars clamps it.
            scrollX_ = static_cast<int>(box->left + box->width / 2 - client.right / 2);
            scrollY_ = static_cast<int>(box->top + box->height / 2 - client.bottom / 2);
        }
    updateScrollBars();
    InvalidateRect(canvas_, nullptr, FALSE);
}

void PictureWindowWin32::updateScrollBars() {
    const int sizes[] = {picture_.picture->GetWidth(), picture_.picture->GetHeight()};
    // Twice: a bar that appears narrows the other axis.
    for (int pass = 0; pass < 2; ++pass) {
        // Measured again in the second pass, as SetScrollInfo in the first may have shown or
        // hidden a bar and so changed the client area.
        const RECT client = clientOf(canvas_);
        const int pages[] = {client.right, client.bottom};
        int* positions[] = {&scrollX_, &scrollY_};
        for (int axis = 0; axis < 2; ++axis) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            if (fitted_) {
                *positions[axis] = 0;
                info.nPage = 1;  // more than the range: no bar
            } else {
                *positions[axis] = std::clamp(*positions[axis], 0, std::max(0, sizes[axis] - pages[axis]));
                // nMax is the last pixel, inclusive. The furthest position the system allows is
                // nMax - nPage + 1, the same limit as the clamp above: a picture 1000 wide in a
                // canvas 600 wide gives 999 - 600 + 1 = 400.
                info.nMax = sizes[axis] - 1;
                info.nPage = static_cast<UINT>(std::max(0, pages[axis]));
                info.nPos = *positions[axis];
            }
            SetScrollInfo(canvas_, axis == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
        }
    }
}

// Scroll bar, wheel and arrow keys all end here, so callers may pass positions outside the range.
// A fitted picture has nothing to scroll, and an unchanged position costs no repaint.
void PictureWindowWin32::scrollTo(int bar, int position) {
    if (fitted_) return;
    int& scroll = bar == SB_HORZ ? scrollX_ : scrollY_;
    const RECT client = clientOf(canvas_);
    const int size = bar == SB_HORZ ? picture_.picture->GetWidth() : picture_.picture->GetHeight();
    const int page = bar == SB_HORZ ? client.right : client.bottom;
    const int clamped = std::clamp(position, 0, std::max(0, size - page));
    if (clamped == scroll) return;
    scroll = clamped;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = scroll;
    SetScrollInfo(canvas_, bar, &info, TRUE);
    InvalidateRect(canvas_, nullptr, FALSE);
}

void PictureWindowWin32::scrollBy(int bar, int pixels) { scrollTo(bar, (bar == SB_HORZ ? scrollX_ : scrollY_) + pixels); }

// The picture's place in canvas coordinates. At 100 % the two axes are treated separately: one
// with room to spare is centred, the other is shifted by its scroll position. In a canvas 500
// wide, a picture 300 wide starts at 100, and one 1000 wide scrolled by 250 starts at -250.
PixelRect PictureWindowWin32::pictureRect() const {
    const RECT client = clientOf(canvas_);
    const int32_t width = picture_.picture->GetWidth(), height = picture_.picture->GetHeight();
    if (fitted_) return fittedRect(client.right, client.bottom, width, height);
    const int32_t left = width <= client.right ? (client.right - width) / 2 : -scrollX_;
    const int32_t top = height <= client.bottom ? (client.bottom - height) / 2 : -scrollY_;
    return {left, top, width, height};
}

double PictureWindowWin32::scale() const { return viewScale(pictureRect(), picture_.picture->GetWidth()); }

void PictureWindowWin32::paintCanvas(HDC target) {
    const RECT client = clientOf(canvas_);
    // A minimal window can leave the canvas without any area, and then there is nothing to buffer
    // or draw.
    if (client.right <= 0 || client.bottom <= 0) return;
    const OffscreenCanvas canvas(target, client.right, client.bottom);
    // Covers the whole buffer, because the canvas has no background brush and the picture may
    // leave margins around it.
    FillRect(canvas.dc(), &client, GetSysColorBrush(COLOR_BTNSHADOW));
    const PixelRect place = pictureRect();
    if (fitted_)
        fittedPicture_.draw(canvas.dc(), *picture_.picture, place);
    else
        drawPictureScaled(canvas.dc(), *picture_.picture, place);
    // Drawn after the picture so that it lies on top, using the same place and scale so that it
    // stays on the same picture pixels in both modes.
    if (picture_.box)
        if (const std::optional<CropBox> box = picture_.box())
            drawBoxOutline(canvas.dc(), boxInView(*box, scale(), place.left, place.top));
    canvas.copyTo(target);
}

// The arrows move the crop box where it can be moved, and otherwise scroll the view by lines.
// Other keys give an empty step and are ignored.
void PictureWindowWin32::onKey(WPARAM key) {
    const ArrowStep step = arrowStepOf(key);
    if (!step) return;
    if (picture_.moveBox) {
        picture_.moveBox(step.dx, step.dy);
        InvalidateRect(canvas_, nullptr, FALSE);
        return;
    }
    if (step.dx != 0) scrollBy(SB_HORZ, step.dx * scaled(kScrollLine));
    if (step.dy != 0) scrollBy(SB_VERT, step.dy * scaled(kScrollLine));
}

LRESULT CALLBACK PictureWindowWin32::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that come before WM_NCCREATE find no object yet and get the default handling.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<PictureWindowWin32*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<PictureWindowWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The last message a window gets. Clearing window_ keeps the destructor from destroying the
    // window a second time; handle still runs for this message, which is why it passes its window
    // parameter and not window_ to DefWindowProcW.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self) self->window_ = nullptr;
    }
    return self ? self->handle(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PictureWindowWin32::canvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<PictureWindowWin32*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(canvas, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->canvas_ = canvas;
    }
    auto* self = reinterpret_cast<PictureWindowWin32*>(GetWindowLongPtrW(canvas, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(canvas, GWLP_USERDATA, 0);
        if (self) self->canvas_ = nullptr;
        return DefWindowProcW(canvas, message, wParam, lParam);
    }
    return self ? self->handleCanvas(canvas, message, wParam, lParam) : DefWindowProcW(canvas, message, wParam, lParam);
}

LRESULT PictureWindowWin32::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: layOut(); return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            // Set before SetWindowPos, whose WM_SIZE runs layOut at once and needs the new scale;
            // applyDpi then replaces the font and lays out again.
            dpi_ = HIWORD(wParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            applyDpi(dpi_);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = POINT{scaled(240), scaled(200)};
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kFitButton:
                case kActualSizeButton:
                    if (HIWORD(wParam) != BN_CLICKED) break;
                    setFitted(LOWORD(wParam) == kFitButton);
                    SetFocus(canvas_);
                    break;
                case IDCANCEL: SendMessageW(window_, WM_CLOSE, 0, 0); break;
                default: break;
            }
            return 0;
        // The wheel goes to the window with the focus; when a message reaches the frame, it is
        // passed on to the canvas.
        case WM_MOUSEWHEEL: return SendMessageW(canvas_, message, wParam, lParam);
        case WM_CLOSE:
            // The owner first, so that it is the one activated again.
            closed_ = true;
            EnableWindow(owner_, TRUE);
            // windowProc sets window_ to null during this call, so nothing after it may use the
            // member.
            DestroyWindow(window_);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT PictureWindowWin32::handleCanvas(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Claims the background as erased: paintCanvas copies a complete buffer, and erasing first
        // would flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(canvas_, &paint);
            paintCanvas(dc);
            EndPaint(canvas_, &paint);
            return 0;
        }
        // Without this IsDialogMessageW would use the arrow keys to move between the controls, and
        // onKey would not see them.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_KEYDOWN: onKey(wParam); return 0;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
            const RECT client = clientOf(canvas_);
            const int page = bar == SB_HORZ ? client.right : client.bottom;
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            // The thumb's position is asked for here because the message itself carries no more
            // than 16 bits of it.
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(canvas_, bar, &info);
            switch (LOWORD(wParam)) {
                // The SB_LINEUP family has the same values as these, so the cases serve both bars.
                case SB_LINELEFT: scrollBy(bar, -scaled(kScrollLine)); break;
                case SB_LINERIGHT: scrollBy(bar, scaled(kScrollLine)); break;
                case SB_PAGELEFT: scrollBy(bar, -page); break;
                case SB_PAGERIGHT: scrollBy(bar, page); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: scrollTo(bar, info.nTrackPos); break;
                case SB_LEFT: scrollTo(bar, 0); break;
                // scrollTo cuts this down to the furthest position.
                case SB_RIGHT: scrollTo(bar, std::numeric_limits<int>::max()); break;
                default: break;
            }
            return 0;
        }
        case WM_MOUSEWHEEL:
            // Turning the wheel away from the user is positive and scrolls up, hence the minus.
            // Multiplying before dividing keeps part of a notch: at 96 DPI a delta of 120 moves 60
            // pixels, and one of 30 moves 15.
            scrollBy(SB_VERT, -GET_WHEEL_DELTA_WPARAM(wParam) * scaled(kWheelStep) / WHEEL_DELTA);
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(canvas_);
            if (!picture_.moveBox) return 0;
            // With the capture the moves keep coming when the pointer leaves the canvas. It also
            // marks a drag as running, which WM_MOUSEMOVE tests; without moveBox it is not taken,
            // so no drag starts.
            SetCapture(canvas_);
            drag_.press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == canvas_ && (wParam & MK_LBUTTON) && picture_.moveBox) {
                const CropDrag::Move move = drag_.moveTo(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), scale());
                picture_.moveBox(move.dx, move.dy);
                InvalidateRect(canvas_, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == canvas_) ReleaseCapture();
            return 0;
        default: return DefWindowProcW(canvas, message, wParam, lParam);
    }
}

}  // namespace ombrel
