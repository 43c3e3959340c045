#pragma once
// Turns a dialog template into widgets: the dialog's font, caption and fixed
// size, and one widget per control at its place, converted from dialog units
// to pixels with the font's average character width and height, as the
// desktop's dialog manager has always done. Controls are created in template
// order, which is also the tab order; earlier controls lie above later ones,
// so a group box never covers the controls it frames.

#include <QFont>
#include <QRect>
#include <map>
#include <vector>

#include "res/DialogTemplate.h"

class QDialog;
class QIcon;
class QWidget;

namespace ombrel {

// The dialog font's average character width and its height, in pixels.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

// The installed face that stands for a template's face, at its point size.
QFont dialogFont(const char* face, int pointSize);

// Average width from the 52 letters A-Z a-z, rounded as the dialog manager
// rounds it, and the font's height.
DialogBaseUnits dialogBaseUnits(const QFont& font);

// Dialog units to pixels: x * width / 4 and y * height / 8, rounded to the
// nearest pixel.
QRect dialogUnitsToPixels(const res::DialogUnitRect& rect, DialogBaseUnits units);

struct BuiltDialog {
    DialogBaseUnits units;
    std::vector<QWidget*> controls;    // in template order
    std::map<int, QWidget*> byId;      // controls that have an identifier

    QWidget* control(int id) const;
};

// Builds `dialogTemplate` into `dialog`, which gets the font, caption,
// window flags and fixed client size of the template.
BuiltDialog buildDialog(const res::DialogTemplate& dialogTemplate, QDialog& dialog);

// Adds the controls of `area` to a dialog built by buildDialog: the same
// dialog units, tab stops after the dialog's own, and the dialog's fixed
// client size grown to the area's rectangle, which is given in the
// dialog's own coordinates. The dialog's controls do not move.
void addDialogArea(const res::DialogTemplate& area, QDialog& dialog, BuiltDialog& built);

// Lays out built controls anew from templates of the same controls in the
// same order (the dialog and its areas in another language): caption from
// the first, client size, the controls' places and their texts. What the
// program wrote into boxes stays.
void relayoutDialog(const std::vector<const res::DialogTemplate*>& templates, QDialog& dialog,
                    const BuiltDialog& built);

// Whether two templates have the same controls in the same order: kinds,
// identifiers and styles.
bool sameControls(const res::DialogTemplate& a, const res::DialogTemplate& b);

// The program's icon, group icon 128: the 32x32 and 16x16 images.
QIcon appIcon();

}  // namespace ombrel
