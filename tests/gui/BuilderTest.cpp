// Templates laid out in pixels: dialog units, the dialog font, the controls
// of both dialogs with their kinds, texts and tab order; the integer rule of
// the dimension boxes; file-dialog filters.

#include <QDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/qt/FileFilters.h"
#include "platform/qt/PreviewFrame.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "TestRegistry.h"
#include "ui/qt/DialogBuilder.h"
#include "ui/qt/IntegerText.h"

namespace ombrel {

// Builds the dialogs from the resource templates, checks the widgets that come out, and tests the
// small text helpers beside them. A test finds a template by its id, has buildDialog fill a local
// QDialog with it, and reads the widgets back from the BuiltDialog, by position in the template's
// order or by control id. No state is shared between tests, so their order does not matter. A slot
// ending in _data only supplies the rows for the slot of the same name.
class BuilderTest : public QObject {
    Q_OBJECT
private slots:
    // Several rows land on halves on purpose. At 6 by 12, x 153 gives 153 * 6 / 4 = 229.5, so 230,
    // and height 19 gives 19 * 12 / 8 = 28.5, so 29.
    void dialogUnitsScaleByQuarterAndEighthOfTheBaseUnits_data() {
        QTest::addColumn<int>("unitsX");
        QTest::addColumn<int>("unitsY");
        QTest::addColumn<QRect>("dialogUnits");
        QTest::addColumn<QRect>("pixels");
        // Width is scaled by itself, not as the distance between scaled edges: 43 * 6 / 4 = 64.5
        // becomes 65, while the right edge 196 * 6 / 4 = 294 less 230 would give 64.
        QTest::newRow("6 by 12") << 6 << 12 << QRect(153, 133, 43, 19) << QRect(230, 200, 65, 29);
        QTest::newRow("halves round up") << 6 << 12 << QRect(1, 1, 271, 203) << QRect(2, 2, 407, 305);
        // Quarters round to the nearest as well: 117 * 14 / 8 = 204.75 becomes 205.
        QTest::newRow("7 by 14") << 7 << 14 << QRect(4, 8, 86, 117) << QRect(7, 14, 151, 205);
    }
    void dialogUnitsScaleByQuarterAndEighthOfTheBaseUnits() {
        QFETCH(int, unitsX);
        QFETCH(int, unitsY);
        QFETCH(QRect, dialogUnits);
        QFETCH(QRect, pixels);
        const res::DialogUnitRect r{dialogUnits.x(), dialogUnits.y(), dialogUnits.width(),
                                    dialogUnits.height()};
        QCOMPARE(dialogUnitsToPixels(r, {unitsX, unitsY}), pixels);
    }

    void dialogFontIsAnInstalledSongFace() {
        const QFont font = dialogFont("宋体", 9);
        // QFontInfo reports the face that was really matched, so a fallback to some other
        // installed font shows here; the QFont itself would just repeat the name asked for.
        const QFontInfo info(font);
        QVERIFY2(info.family().contains(QStringLiteral("UMing")) ||
                     info.family().contains(QStringLiteral("SimSun")),
                 qPrintable(info.family()));
        QCOMPARE(font.pointSize(), 9);
        const DialogBaseUnits units = dialogBaseUnits(font);
        // The vertical unit must exceed the horizontal one, as a character cell is taller than its
        // average width.
        QVERIFY(units.x > 0 && units.y > units.x);
    }

    void mainDialogHasEveryControlOfItsTemplate() {
        QDialog dialog;
        const res::DialogTemplate& t = *res::findDialogTemplate(res::kMainDialog);
        const BuiltDialog built = buildDialog(t, dialog);
        QCOMPARE(built.controls.size(), size_t{15});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("网上报名照片压缩－－Corvane"));
        // The expected size is the template's 271 by 203 dialog units run through the same
        // conversion, with the base units the build really used, so the test holds whichever font
        // is installed.
        QCOMPARE(dialog.size(), dialogUnitsToPixels({0, 0, 271, 203}, built.units).size());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());  // cannot be resized

        // The loop pairs the nth template entry with the nth widget, so buildDialog has to append
        // its widgets in template order.
        size_t i = 0;
        for (const res::ControlTemplate& c : t) {
            QWidget* w = built.controls[i++];
            QCOMPARE(w->geometry(), dialogUnitsToPixels(c.rect, built.units));
            QCOMPARE(w->property("controlId").toInt(), c.id);
            const QString text = QString::fromUtf8(c.text);
            switch (c.kind) {
                case res::ControlKind::PushButton:
                    QCOMPARE(qobject_cast<QPushButton*>(w)->text(), text);
                    // No button of this dialog is the default one, unlike the OK button of the
                    // about box.
                    QVERIFY(!qobject_cast<QPushButton*>(w)->isDefault());
                    break;
                case res::ControlKind::EditBox:
                    QVERIFY(qobject_cast<QLineEdit*>(w));
                    break;
                case res::ControlKind::Label:
                    QCOMPARE(qobject_cast<QLabel*>(w)->text(), text);
                    break;
                case res::ControlKind::Frame:
                    QVERIFY(qobject_cast<PreviewFrame*>(w));
                    break;
                case res::ControlKind::GroupBox:
                    QVERIFY(qobject_cast<QGroupBox*>(w));
                    break;
                case res::ControlKind::Icon:
                    // The template has no icon entry; one added later must also get a check here.
                    QFAIL("no icon in the main dialog");
            }
        }
        // The path box only displays, while the height box takes typing, though both are edit
        // boxes in the template.
        QVERIFY(qobject_cast<QLineEdit*>(built.control(res::kPathBox))->isReadOnly());
        QVERIFY(!qobject_cast<QLineEdit*>(built.control(res::kHeightBox))->isReadOnly());
    }

    void tabOrderFollowsTheTemplate() {
        QDialog dialog;
        const BuiltDialog built = buildDialog(*res::findDialogTemplate(res::kMainDialog), dialog);
        dialog.show();
        // Keyboard focus moves only in an active window, so the test waits for that before it
        // sends keys.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Convert stands at both ends, so the last Tab also proves that the order wraps round.
        const int order[] = {res::kConvertButton, res::kPathBox, res::kBrowseButton, res::kHeightBox,
                             res::kWidthBox, res::kSaveButton, res::kConvertButton};
        built.control(order[0])->setFocus();
        for (size_t i = 1; i < std::size(order); ++i) {
            // The key goes to whichever widget has focus now, so each step starts where the
            // previous one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), built.control(order[i]));
        }
        QCOMPARE(built.control(res::kPreviewFrame)->focusPolicy(), Qt::NoFocus);
    }

    void anAddedAreaLeavesTheDialogAsItWasAndTabsAfterIt() {
        QDialog dialog;
        BuiltDialog built = buildDialog(*res::findDialogTemplate(res::kMainDialog), dialog);
        // The rectangles are copied before the area is added, because addDialogArea changes both
        // the dialog and the BuiltDialog.
        std::vector<QRect> before;
        for (QWidget* w : built.controls) before.push_back(w->geometry());
        const res::DialogTemplate& area = *res::findDialogTemplate(res::kWindowAdditions);
        addDialogArea(area, dialog, built);

        // The added controls join the same list after the first 15, which keep their indices; the
        // loop below relies on that.
        QCOMPARE(built.controls.size(), size_t{15} + area.controlCount);
        for (size_t i = 0; i < before.size(); ++i) QCOMPARE(built.controls[i]->geometry(), before[i]);
        // The area's own rectangle gives the new size of the whole dialog, which stays fixed.
        QCOMPARE(dialog.size(), dialogUnitsToPixels(area.rect, built.units).size());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(qobject_cast<QPushButton*>(built.control(res::kViewButton))->text(), QStringLiteral("查看"));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Tab leaves the last old control for the two added buttons and then wraps to the first
        // old one.
        const int order[] = {res::kSaveButton, res::kViewButton, res::kLanguageButton, res::kConvertButton};
        built.control(order[0])->setFocus();
        for (size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), built.control(order[i]));
        }
    }

    void groupBoxesLieBelowTheControlsTheyFrame() {
        QDialog dialog;
        const BuiltDialog built = buildDialog(*res::findDialogTemplate(res::kMainDialog), dialog);
        // childAt finds visible children only, so the dialog has to be shown first.
        dialog.show();
        QWidget* convert = built.control(res::kConvertButton);
        const QPoint centre = convert->geometry().center();
        // childAt gives the topmost widget at the point. A group box stacked above its controls
        // would be found instead, and would take their clicks.
        QCOMPARE(dialog.childAt(centre), convert);
    }

    void aboutBoxTemplate() {
        QDialog dialog;
        const BuiltDialog built = buildDialog(*res::findDialogTemplate(res::kAboutDialog), dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("关于 Ombrel"));
        QCOMPARE(built.controls.size(), size_t{4});
        // The icon and the version text are taken by position, the OK button by its id.
        auto* icon = qobject_cast<QLabel*>(built.controls[0]);
        QVERIFY(icon && !icon->pixmap().isNull());
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        QCOMPARE(qobject_cast<QLabel*>(built.controls[1])->text(), QStringLiteral("Ombrel 1.0 版"));
        auto* ok = qobject_cast<QPushButton*>(built.control(res::kOkButton));
        QCOMPARE(ok->text(), QStringLiteral("确定"));
        QVERIFY(ok->isDefault());
        QCOMPARE(QString::fromUtf8(res::findString(res::kAboutMenuString)),
                 QStringLiteral("关于 Ombrel(&A)..."));
    }

    void iconHasBothSizes() {
        const QIcon icon = appIcon();
        // The lists are compared in order, so the 32-pixel picture has to come first.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    }

    // The value column counts only in accepted rows; refused rows carry a 0 that is not compared.
    void integerText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "400" << true << 400;
        QTest::newRow("one digit") << "5" << true << 5;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("negative") << "-12" << true << -12;
        QTest::newRow("plus sign") << "+7" << true << 7;
        QTest::newRow("blanks around") << "  300\t" << true << 300;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // The smallest value has no positive counterpart in 32 bits, so a parser that reads the
        // digits first and negates afterwards would fail this row.
        QTest::newRow("smallest") << "-2147483648" << true << int(INT32_MIN);
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("lone minus") << "-" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("trailing letter") << "12a" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        QTest::newRow("too large") << "2147483648" << false << 0;
        // Digits outside ASCII are refused, though Unicode classes them as digits.
        QTest::newRow("full-width digits") << "４００" << false << 0;
    }
    void integerText() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        const std::optional<int32_t> parsed = parseDialogInteger(text);
        QCOMPARE(parsed.has_value(), accepted);
        // The optional is read only when it holds a value.
        if (accepted) QCOMPARE(*parsed, value);
    }

    void fileFiltersBecomeQtFilters() {
        // Names and patterns alternate between bars, and a double bar ends the list. Each pair
        // becomes the name, a space and the patterns in brackets, with semicolons turned into
        // spaces; the brackets already in the name stay.
        QCOMPARE(qtNameFilters("所支持的文件(*.bmp,*.jpg)|*.bmp;*.jpg|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg||"),
                 (QStringList{QStringLiteral("所支持的文件(*.bmp,*.jpg) (*.bmp *.jpg)"),
                              QStringLiteral("位图文件(*.bmp) (*.bmp)"),
                              QStringLiteral("JPEG文件(*.jpg) (*.jpg)")}));
        QCOMPARE(qtNameFilters("JPEG文件(*.jpg)|*.jpg||"), QStringList{QStringLiteral("JPEG文件(*.jpg) (*.jpg)")});
        // An empty filter gives an empty list, not a list with one empty entry.
        QCOMPARE(qtNameFilters(""), QStringList{});
    }
};

OMBREL_REGISTER_TEST(BuilderTest)

}  // namespace ombrel

#include "BuilderTest.moc"
