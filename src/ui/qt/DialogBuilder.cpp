/*
 * Makes widgets from a dialog template and can lay the same widgets out again from another one.
 * buildDialog sets the font first and measures the base units from it; addDialogArea and
 * relayoutDialog reuse those units from BuiltDialog instead of measuring again. createControls
 * appends widgets in template order, and that order alone ties a widget to its template entry
 * later, so a relayout needs templates with the same controls in the same order. The dialog is the
 * parent of the widgets and deletes them; BuiltDialog holds plain pointers that are good only as
 * long as the dialog lives.
 */
#include "ui/qt/DialogBuilder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

#include "platform/qt/PreviewFrame.h"
#include "res/FaceSubstitutes.h"
#include "res/ResourceIds.h"

namespace ombrel {
namespace {

using res::ControlKind;
using res::ControlTemplate;

// Rounds a * b / c to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so it cannot overflow, and `c` must be positive. For 5 * 6 /
    // 4 the sum is (30 + 2) / 4 = 8, from 7.5; for -5 * 6 / 4 it is (-30 - 2) / 4 = -8.
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// A control's text as its template gives it; edit boxes keep theirs.
void setControlText(QWidget* widget, const ControlTemplate& c) {
    const QString text = QString::fromUtf8(c.text);
    // The casts are unchecked, so `c` must describe the same kind of widget as was built. An icon
    // is a label too, but is left alone because setText would replace its pixmap.
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::RadioButton: static_cast<QAbstractButton*>(widget)->setText(text); break;
        case ControlKind::Label: static_cast<QLabel*>(widget)->setText(text); break;
        case ControlKind::GroupBox: static_cast<QGroupBox*>(widget)->setTitle(text); break;
        case ControlKind::EditBox:
        case ControlKind::ComboBox:
        case ControlKind::Frame:
        case ControlKind::Icon: break;
    }
}

QRect controlRect(const ControlTemplate& c, DialogBaseUnits units) {
    QRect rect = dialogUnitsToPixels(c.rect, units);
    // An icon control takes the size of the icon, whatever the template says.
    if (c.kind == ControlKind::Icon) rect.setSize(QSize(32, 32));
    return rect;
}

QWidget* createControl(const ControlTemplate& c, QDialog& dialog, DialogBaseUnits units) {
    const QString text = QString::fromUtf8(c.text);
    QWidget* widget = nullptr;
    switch (c.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, &dialog);
            // Enter presses the focused button by the dialog's own rule; no
            // button takes Enter for the dialog unless the template says so.
            button->setAutoDefault(false);
            button->setDefault(c.styles & res::kDefaultButton);
            widget = button;
            break;
        }
        case ControlKind::EditBox: {
            auto* edit = new QLineEdit(text, &dialog);
            edit->setReadOnly(c.styles & res::kReadOnly);
            edit->setFrame(c.styles & res::kBorder);
            widget = edit;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(text, &dialog);
            // Without this QLabel guesses the format, and a text that looks like markup would be
            // shown as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(c.styles & res::kMultiLine);
            widget = label;
            break;
        }
        case ControlKind::ComboBox:
            // Starts empty: the template's text is not used, and the entries come from the
            // program.
            widget = new QComboBox(&dialog);
            break;
        case ControlKind::RadioButton:
            widget = new QRadioButton(text, &dialog);
            break;
        case ControlKind::Frame:
            widget = new PreviewFrame(&dialog);
            break;
        case ControlKind::GroupBox:
            widget = new QGroupBox(text, &dialog);
            // The framed controls are siblings of the group box, not its children, so the box lets
            // the mouse through rather than take clicks meant for them.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        case ControlKind::Icon: {
            auto* label = new QLabel(&dialog);
            // An icon control with another resource stays an empty label of the icon's size.
            if (c.resource == res::kAppIcon) label->setPixmap(appIcon().pixmap(32, 32));
            widget = label;
            break;
        }
    }
    widget->setGeometry(controlRect(c, units));
    // Controls without the tab stop style take no focus at all, not even by a click. lastTabStop
    // reads this policy back to find the tab stops.
    widget->setFocusPolicy((c.styles & res::kTabStop) ? Qt::StrongFocus : Qt::NoFocus);
    widget->setProperty("controlId", c.id);
    if (c.id != res::kNoIdentifier) widget->setObjectName(QStringLiteral("control%1").arg(c.id));
    return widget;
}

// Creates the controls of `t` in template order, chaining their tab stops
// after `previousTabStop`, earlier controls above later ones; returns the
// last tab stop.
QWidget* createControls(const res::DialogTemplate& t, QDialog& dialog, BuiltDialog& built,
                        QWidget* previousTabStop) {
    // Marks where this call's controls begin, so the raising at the end leaves those of an earlier
    // call alone.
    const size_t first = built.controls.size();
    // Radio buttons choose one of a group, a group running from a control
    // that starts one to the next, as on Windows; by parent alone, Qt would
    // make every radio button of the dialog one choice.
    QButtonGroup* radios = nullptr;
    for (const ControlTemplate& c : t) {
        QWidget* widget = createControl(c, dialog, built.units);
        // The next radio button then opens a new button group. For radio (group), radio, button
        // (group), radio, the first two exclude each other and the last is on its own. A group
        // does not run on from one template into the next, since `radios` starts null in each
        // call.
        if (c.styles & res::kGroup) radios = nullptr;
        if (c.kind == ControlKind::RadioButton) {
            if (radios == nullptr) radios = new QButtonGroup(&dialog);
            radios->addButton(static_cast<QRadioButton*>(widget));
        }
        built.controls.push_back(widget);
        // If an identifier came twice, the later control would be the one found by it.
        if (c.id != res::kNoIdentifier) built.byId[c.id] = widget;
        if (c.styles & res::kTabStop) {
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
    }
    // raise() puts a widget on top of its siblings, so going from last to first leaves the first
    // on top: A, B, C are raised as C, B, A. The test compares before it decrements, which keeps
    // the unsigned index right when `first` is 0.
    for (size_t i = built.controls.size(); i-- > first;) built.controls[i]->raise();
    return previousTabStop;
}

QWidget* lastTabStop(const BuiltDialog& built) {
    for (auto it = built.controls.rbegin(); it != built.controls.rend(); ++it)
        if ((*it)->focusPolicy() == Qt::StrongFocus) return *it;
    // With no tab stop so far, createControls starts the chain at its own first one.
    return nullptr;
}

}  // namespace

QFont dialogFont(const char* face, int pointSize) {
    QString family = QString::fromUtf8(face);
    for (const res::FaceSubstitute& s : res::kFaceSubstitutes) {
        // Substitutes are tried only when the template's face is not installed, and the first
        // installed one wins. If none is there the original name stays and Qt picks its own match.
        if (std::strcmp(s.face, face) != 0 || QFontDatabase::hasFamily(family)) continue;
        for (const char* substitute : s.substitutes) {
            if (QFontDatabase::hasFamily(QString::fromUtf8(substitute))) {
                family = QString::fromUtf8(substitute);
                break;
            }
        }
    }
    QFont font(family);
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // 26 is half of the 52 letters, so width / 26 is twice the average, and adding 1 before
    // halving rounds it. A width of 338 gives 13, then 14 / 2 = 7 for an average of 6.5; 330 gives
    // 12, then 13 / 2 = 6.
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect dialogUnitsToPixels(const res::DialogUnitRect& rect, DialogBaseUnits units) {
    // Each value is rounded by itself, so neighbours can overlap by a pixel: with units.x = 6, x 1
    // and width 1 become 2 and 2, ending at 4, while a control at x 2 starts at 3.
    return QRect(mulDiv(rect.x, units.x, 4), mulDiv(rect.y, units.y, 8),
                 mulDiv(rect.width, units.x, 4), mulDiv(rect.height, units.y, 8));
}

QWidget* BuiltDialog::control(int id) const {
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

BuiltDialog buildDialog(const res::DialogTemplate& dialogTemplate, QDialog& dialog) {
    BuiltDialog built;
    const QFont font = dialogFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize);
    // Set before the controls are created, which inherit it, and the same font gives the base
    // units, so texts and places fit together.
    dialog.setFont(font);
    built.units = dialogBaseUnits(font);
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.caption));

    // CustomizeWindowHint turns off the default title bar hints, leaving just those the template's
    // styles add below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (dialogTemplate.styles & res::kCaption) flags |= Qt::WindowTitleHint;
    if (dialogTemplate.styles & res::kSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Changing the flags hides a window already on screen, so the dialog should be built before it
    // is shown.
    dialog.setWindowFlags(flags);
    dialog.setFixedSize(dialogUnitsToPixels(dialogTemplate.rect, built.units).size());

    createControls(dialogTemplate, dialog, built, nullptr);
    return built;
}

void addDialogArea(const res::DialogTemplate& area, QDialog& dialog, BuiltDialog& built) {
    createControls(area, dialog, built, lastTabStop(built));
    // Takes the larger of each dimension: a dialog of 400x300 and an area of 600x280 give 600x300.
    const QSize size = dialog.size().expandedTo(dialogUnitsToPixels(area.rect, built.units).size());
    dialog.setFixedSize(size);
}

void relayoutDialog(const std::vector<const res::DialogTemplate*>& templates, QDialog& dialog,
                    const BuiltDialog& built) {
    if (templates.empty()) return;
    dialog.setWindowTitle(QString::fromUtf8(templates.front()->caption));
    // Starts invalid at (-1, -1), so the first template sets it. The dialog's present size is not
    // taken in, so the window can also shrink.
    QSize size;
    for (const res::DialogTemplate* t : templates)
        size = size.expandedTo(dialogUnitsToPixels(t->rect, built.units).size());
    dialog.setFixedSize(size);
    // One index runs on across the templates, as built.controls does: if the first has 20
    // controls, the second begins at widget 20. Templates with fewer controls leave the remaining
    // widgets as they were.
    size_t i = 0;
    for (const res::DialogTemplate* t : templates)
        for (const ControlTemplate& c : *t) {
            if (i == built.controls.size()) return;  // not the controls built
            QWidget* widget = built.controls[i++];
            widget->setGeometry(controlRect(c, built.units));
            setControlText(widget, c);
        }
}

// Places, texts and resources are not compared, so templates that differ only in these count as
// the same.
bool sameControls(const res::DialogTemplate& a, const res::DialogTemplate& b) {
    if (a.controlCount != b.controlCount) return false;
    for (size_t i = 0; i < a.controlCount; ++i) {
        const ControlTemplate& x = a.controls[i];
        const ControlTemplate& y = b.controls[i];
        if (x.id != y.id || x.kind != y.kind || x.styles != y.styles) return false;
    }
    return true;
}

QIcon appIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/ombrel/icons/ombrel-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/ombrel/icons/ombrel-16.png"), QSize(16, 16));
    return icon;
}

}  // namespace ombrel
