// The window in Chinese and in English: the templates each language lays
// out, switching from the language menu, the texts of the window's own
// messages and dialogs and of Qt's, and English texts that fit their
// controls.

#include <QGroupBox>
#include <QComboBox>
#include <QFileIconProvider>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>
#include <set>

#include "TestRegistry.h"
#include "WindowFixture.h"
#include "res/DialogTemplate.h"
#include "text/MessageText.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

using test::acknowledgeNextMessage;
using test::onNextModal;

// The texts a template's controls show, but the size label's, which the
// window writes itself.
std::multiset<QString> templateTexts(std::initializer_list<int> ids) {
    // A multiset ignores order but counts repeats: a text that stands on two controls must be
    // shown twice, and a missing or surplus one makes the comparison with shownTexts fail.
    std::multiset<QString> texts;
    // The texts of several templates go into one bag because the window shows the controls of its
    // main template and of the additions side by side, with nothing to tell them apart by.
    for (int id : ids)
        for (const res::ControlTemplate& c : *res::findDialogTemplate(id))
            if (*c.text != '\0' && c.id != res::kSizeLabel) texts.insert(QString::fromUtf8(c.text));
    return texts;
}

// The texts the window's labels, buttons and group boxes show now.
std::multiset<QString> shownTexts(const QWidget& window) {
    // The search stops at direct children, so labels and buttons that a composite control holds
    // inside itself are not counted. The size label is left out here by its controlId property,
    // just as templateTexts leaves it out by its id; the two exclusions must stay alike.
    std::multiset<QString> texts;
    for (const QLabel* l : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!l->text().isEmpty() && l->property("controlId").toInt() != res::kSizeLabel) texts.insert(l->text());
    // QAbstractButton covers push buttons, radio buttons and check boxes in one pass. A QGroupBox
    // is no button and keeps its text as a title, hence the separate loop below.
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (!b->text().isEmpty()) texts.insert(b->text());
    for (const QGroupBox* g : window.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (!g->title().isEmpty()) texts.insert(g->title());
    return texts;
}

// Every control's place and text, in creation order.
QStringList layoutOf(const QWidget& window) {
    QStringList layout;
    for (const QWidget* c : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child without the property has no number to print; toInt() would turn it into 0, as if
        // it were a control with that id.
        if (!c->property("controlId").isValid()) continue;
        const auto* label = qobject_cast<const QLabel*>(c);
        const auto* button = qobject_cast<const QAbstractButton*>(c);
        const QRect g = c->geometry();
        // Control 7 at (10, 20), 100 by 30 pixels, with the text OK gives "7 10,20 100x30 OK".
        // Edits, lists and group boxes give their place and an empty text. The text is filled in
        // last, so a percent sign and digit inside it are not taken for a placeholder by a later
        // arg().
        layout << QStringLiteral("%1 %2,%3 %4x%5 %6")
                      .arg(c->property("controlId").toInt())
                      .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                      .arg(label ? label->text() : button ? button->text() : QString());
    }
    return layout;
}

// Index 0 is Chinese and 1 is English, as the callers' checks show. A failed check returns from
// this helper, not from the test that called it; the failure is still recorded.
void chooseLanguageFromTheMenu(test::WindowFixture& w, int index) {
    QMenu* menu = w.button(res::kLanguageButton)->menu();
    QVERIFY(menu != nullptr);
    // The count is checked before the index is used, so a shorter menu gives a failed check and
    // not an access past the end.
    QCOMPARE(menu->actions().size(), 2);
    // trigger() sends the signal a click would send without popping the menu up, so no popup's
    // event loop has to be ended.
    menu->actions()[index]->trigger();
}

}  // namespace

// One fixture member serves all the tests. Each test that needs a window opens it in the language
// it wants, and QtTest calls cleanup() after each function and each data row, also when a check
// has failed, so the next one starts from a closed window.
class LanguageTest : public QObject {
    Q_OBJECT

    test::WindowFixture w;

private slots:
    void cleanup() { w.close(); }

    // A row pairs a language with the ids of its two templates, in the order of the addColumn
    // calls. The language travels as an int, which Qt's meta-type system knows without
    // registration, and the test casts it back.
    void eachLanguageShowsItsTemplates_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("mainTemplate");
        QTest::addColumn<int>("additions");
        QTest::newRow("Chinese") << int(Language::kChinese) << res::kMainDialog << res::kWindowAdditions;
        QTest::newRow("English") << int(Language::kEnglish) << res::kMainDialogEnglish
                                 << res::kWindowAdditionsEnglish;
    }
    void eachLanguageShowsItsTemplates() {
        QFETCH(int, language);
        QFETCH(int, mainTemplate);
        QFETCH(int, additions);
        QVERIFY(w.open(Language(language)));
        QCOMPARE(w.shell->windowTitle(), QString::fromUtf8(res::findDialogTemplate(mainTemplate)->caption));
        QCOMPARE(shownTexts(*w.shell), templateTexts({mainTemplate, additions}));
        // Every control of the main template at its place.
        const DialogBaseUnits units = dialogBaseUnits(w.shell->font());
        // Controls with kNoIdentifier cannot be looked up by id, so just their texts are checked,
        // above. The expected places are worked out with the window's own font, because the size
        // of a dialog unit depends on it.
        for (const res::ControlTemplate& c : *res::findDialogTemplate(mainTemplate))
            if (c.id != res::kNoIdentifier)
                QCOMPARE(w.shell->control(c.id)->geometry(), dialogUnitsToPixels(c.rect, units));
        QCOMPARE(w.sizeText(), QString());  // never "Static"
    }

    // Works on the template tables alone and opens no window. The last check compares two
    // templates that differ: it shows that sameControls can answer no, without which the first two
    // checks would prove little.
    void theLanguagesHaveTheSameControls() {
        QVERIFY(sameControls(*res::findDialogTemplate(res::kMainDialog),
                             *res::findDialogTemplate(res::kMainDialogEnglish)));
        QVERIFY(sameControls(*res::findDialogTemplate(res::kWindowAdditions),
                             *res::findDialogTemplate(res::kWindowAdditionsEnglish)));
        QVERIFY(!sameControls(*res::findDialogTemplate(res::kMainDialog),
                              *res::findDialogTemplate(res::kWindowAdditions)));
    }

    void theMenuSwitchesAndSwitchesBackExactly() {
        QVERIFY(w.open(Language::kChinese));
        // The last number becomes the target height, which is why the height box is expected to
        // read 40 after the switch.
        w.openAndConvert(60, 80, 30, 40);
        // Everything that must survive is noted before the first switch, when the window has a
        // picture and filled boxes; an empty window could not show that a switch loses them.
        const QStringList chinese = layoutOf(*w.shell);
        const QSize size = w.shell->size();
        const QSize frame = w.preview()->clientSize();
        const QString path = w.box(res::kPathBox)->text();
        const QString sizeText = w.sizeText();

        chooseLanguageFromTheMenu(w, 1);
        QCOMPARE(w.shell->language(), Language::kEnglish);
        QCOMPARE(w.shell->windowTitle(), QStringLiteral("Registration Photo Compressor -- Corvane"));
        QCOMPARE(w.button(res::kConvertButton)->text(), QStringLiteral("Convert"));
        // The menu is fetched again from the button, so the check holds whether the switch keeps
        // the menu or builds a new one.
        QVERIFY(w.button(res::kLanguageButton)->menu()->actions()[1]->isChecked());
        // What the window holds stays: the picture, where it is drawn, the fields.
        QCOMPARE(w.preview()->clientSize(), frame);
        QCOMPARE(w.box(res::kPathBox)->text(), path);
        QCOMPARE(w.sizeText(), sizeText);
        QCOMPARE(w.box(res::kHeightBox)->text(), QStringLiteral("40"));
        QVERIFY(w.shell->logic().HasPreview());

        // The way back is compared as whole strings of id, place and text, so a control that
        // drifts by one pixel or keeps an English text fails the test.
        chooseLanguageFromTheMenu(w, 0);
        QCOMPARE(w.shell->language(), Language::kChinese);
        QStringList back = layoutOf(*w.shell);
        QCOMPARE(back, chinese);
        QCOMPARE(w.shell->size(), size);
    }

    void messagesAndDialogsSpeakTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("ok");
        // Just the beginning is given, since the list of extensions goes on after it.
        QTest::addColumn<QString>("filter");  // how the first choice starts
        QTest::addColumn<QString>("qtCancel");
        QTest::addColumn<QString>("qtFolder");  // the file dialog's kind of a folder
        QTest::newRow("Chinese") << int(Language::kChinese) << QStringLiteral("请输入一个整数。") << QStringLiteral("确定")
                                 << QStringLiteral("所支持的文件(*.bmp,*.jpg") << QStringLiteral("取消")
                                 << QStringLiteral("文件夹");
        QTest::newRow("English") << int(Language::kEnglish) << QStringLiteral("Please enter an integer.")
                                 << QStringLiteral("OK") << QStringLiteral("Supported files(*.bmp,*.jpg")
                                 << QStringLiteral("Cancel") << QStringLiteral("Folder");
    }
    void messagesAndDialogsSpeakTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, prompt);
        QFETCH(QString, ok);
        QFETCH(QString, filter);
        QFETCH(QString, qtCancel);
        QFETCH(QString, qtFolder);
        // Built in the other language and switched, so the switch is what counts.
        QVERIFY(w.open(language == int(Language::kChinese) ? Language::kEnglish : Language::kChinese));
        w.shell->setLanguage(Language(language));

        QString text, button;
        // The answer must be in place before the typing: the message box is modal, so typeInto
        // does not return until something has closed it. When it returns, text and button are
        // filled.
        onNextModal<QMessageBox>(w.answers.get(), [&](QMessageBox* box) {
            text = box->text();
            button = box->buttons().value(0)->text();
            box->accept();
        });
        w.typeInto(res::kHeightBox, QStringLiteral("x"));
        QCOMPARE(text, prompt);
        QCOMPARE(button, ok);

        QStringList filters;
        onNextModal<QFileDialog>(w.answers.get(), [&](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            // Rejecting the dialog ends Browse without opening a file; the test needs nothing but
            // the filters.
            dialog->reject();
        });
        QTest::mouseClick(w.button(res::kBrowseButton), Qt::LeftButton);
        // value(0) gives an empty string when no filters were noted, so a dialog that did not come
        // up ends in a failed check.
        QVERIFY2(filters.value(0).startsWith(filter), qPrintable(filters.value(0)));

        // Qt's own texts, where its Chinese translation is installed.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // translate() returns its source text when it finds no translation, so "Cancel" under
        // Chinese means that Qt's file is not loaded. The window's own texts have been checked by
        // then.
        if (language == int(Language::kChinese) && cancel == QStringLiteral("Cancel"))
            QSKIP("Qt's Chinese translation (qt6-translations-l10n) is not installed");
        QCOMPARE(cancel, qtCancel);
        // What the file dialog's Type column says of a folder; Qt's Chinese
        // translation has no word for it.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), qtFolder);
    }

    void theCloseQuestionSpeaksEnglish() {
        QVERIFY(w.open(Language::kEnglish));
        // Leaves a converted picture that has not been saved, which is what makes closing ask.
        w.openAndConvert(20, 20, 10, 10);
        QString question;
        QStringList buttons;
        onNextModal<QMessageBox>(w.answers.get(), [&](QMessageBox* box) {
            question = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            box->button(QMessageBox::Cancel)->click();
        });
        QTest::keyClick(w.shell.get(), Qt::Key_Escape);
        QCOMPARE(question, QStringLiteral("The converted picture has not been saved. Save it before closing?"));
        // Sorted, so the comparison does not depend on the order in which the message box lists
        // its buttons.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Don't Save"), QStringLiteral("Save")}));
    }

    // No text is cut: each fits the control it stands in, at the dialog
    // font's size.
    void textsFitTheirControls_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << int(Language::kChinese);
        QTest::newRow("English") << int(Language::kEnglish);
    }
    void textsFitTheirControls() {
        QFETCH(int, language);
        QVERIFY(w.open(Language(language)));
        const QFontMetrics metrics(w.shell->font());
        for (const QLabel* l : w.shell->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->text().isEmpty()) continue;
            // A wrapping label may use several lines, so its text is measured by the height it
            // needs at the label's present width; the one-line checks below do not apply to it.
            if (l->wordWrap()) {
                QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(l->text()));
                continue;
            }
            QVERIFY2(metrics.horizontalAdvance(l->text()) <= l->contentsRect().width(), qPrintable(l->text()));
            QVERIFY2(metrics.height() <= l->contentsRect().height(), qPrintable(l->text()));
        }
        // With a menu, a button 80 pixels wide may carry 56 pixels of text; without one, 72.
        for (const QPushButton* b : w.shell->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            // Room for the button's own edges and, with a menu, its arrow.
            const int room = b->menu() ? 24 : 8;
            QVERIFY2(metrics.horizontalAdvance(b->text()) + room <= b->width(), qPrintable(b->text()));
        }
        // A radio button's size hint already counts its indicator and the gap beside it, so no
        // extra room is added.
        for (const QRadioButton* r : w.shell->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(r->sizeHint().width() <= r->width(), qPrintable(r->text()));
        // The preset list's items, beside the list's arrow.
        const QComboBox* presets = qobject_cast<QComboBox*>(w.shell->control(res::kPresetList));
        for (int i = 0; i < presets->count(); ++i)
            QVERIFY2(metrics.horizontalAdvance(presets->itemText(i)) + 30 <= presets->width(),
                     qPrintable(presets->itemText(i)));
        // The size texts at their longest: the described kb of a large
        // file, and a form's file in exact bytes and at length, padded,
        // under the window, up to sizes no form asks for (forms ask for a few
        // MB at most).
        const auto widest = [&](MessageId id, int64_t bytes, int64_t paddedFrom) {
            Message size = id == MessageId::kSizeText ? sizeText(bytes)
                           : id == MessageId::kFormSizeBytes ? Message{id}
                                                             : formSizeText(bytes, bytes - paddedFrom, 100);
            if (id == MessageId::kFormSizeBytes) size.number = bytes;
            return QString::fromStdString(renderMessage(size, Language(language)));
        };
        const int64_t largestForm = 9'999'999;
        const struct {
            int label;
            QString text;
        } sizes[] = {
            {res::kSizeLabel, widest(MessageId::kSizeText, 999'999'999, 0)},
            {res::kSizeLabel, widest(MessageId::kFormSizeBytes, largestForm, 0)},
            {res::kFormSizeLine, widest(MessageId::kFormSizeText, largestForm, 0)},
            {res::kFormSizeLine, widest(MessageId::kFormSizePaddedText, largestForm, largestForm - 1)},
        };
        // The size label is empty in a newly opened window, so the loop over the labels passed it
        // by. Its possible texts are therefore measured against the label without being shown in
        // it.
        for (const auto& size : sizes) {
            const QLabel* label = w.control<QLabel>(size.label);
            QVERIFY2(metrics.horizontalAdvance(size.text) <= label->contentsRect().width(), qPrintable(size.text));
            QVERIFY2(metrics.height() <= label->contentsRect().height(), qPrintable(size.text));
        }
    }
};

// The class has Q_OBJECT but is declared in a source file, so moc's output for it is included
// below, after the class is complete.
OMBREL_REGISTER_TEST(LanguageTest)

}  // namespace ombrel

#include "LanguageTest.moc"
