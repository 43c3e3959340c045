/*
 * Binds the widgets of a Qt dialog to WindowLogic. The constructor builds the controls, hands them
 * to the platform object, puts the logic over that platform and connects the signals; each of
 * these steps uses what the one before it made. After that, clicks, typed sizes, drags and keys go
 * to the logic, while the platform holds callbacks into this window for a relayout and for showing
 * a picture. Handlers that may have changed the picture end in AfterPictureChange, which brings
 * the preview and the View button up to date. Drawing runs separately: update() asks for a
 * repaint, and the frame's paint handler then has the logic draw.
 */
#include "ui/qt/CompressDialogShell.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/qt/PreviewFrame.h"
#include "platform/qt/QtPlatform.h"
#include "res/ResourceIds.h"
#include "text/MessageText.h"
#include "ui/CompressDlg.h"
#include "ui/WindowLogic.h"
#include "ui/qt/FitFormPanel.h"
#include "ui/qt/IntegerText.h"
#include "ui/qt/PictureViewer.h"
#include "ui/qt/QtTexts.h"
#include "ui/qt/SysCommandEvent.h"

namespace ombrel {
namespace {

// The main dialog and what the window adds beside it, in one language.
std::vector<const res::DialogTemplate*> windowTemplates(Language language) {
    // The order is fixed, main dialog first and additions second: the constructor takes the two by
    // index, and relayoutDialog matches them in this order against the controls built and takes
    // the caption from the first.
    const bool english = language == Language::kEnglish;
    return {res::findDialogTemplate(english ? res::kMainDialogEnglish : res::kMainDialog),
            res::findDialogTemplate(english ? res::kWindowAdditionsEnglish : res::kWindowAdditions)};
}

// The first local file among those dragged; several at once open the first.
std::optional<QString> draggedFile(const QMimeData* data) {
    // URLs that are not local are passed over, so a web link dragged together with two files gives
    // the first of the two files.
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return std::nullopt;
}

}  // namespace

CompressDialogShell::CompressDialogShell(Language language, QWidget* parent) : QDialog(parent) {
    // The widgets are built from the Chinese templates whatever `language` is; setLanguage further
    // down lays the same widgets out in the language asked for. The templates of both languages
    // must therefore list the same controls in the same order.
    const std::vector<const res::DialogTemplate*> chinese = windowTemplates(Language::kChinese);
    built_ = buildDialog(*chinese[0], *this);
    // Has to follow buildDialog: the additions use its base units, and their tab stops continue
    // from its last one.
    addDialogArea(*chinese[1], *this, built_);
    heightBox_ = qobject_cast<QLineEdit*>(control(res::kHeightBox));
    widthBox_ = qobject_cast<QLineEdit*>(control(res::kWidthBox));
    auto* preview = qobject_cast<PreviewFrame*>(control(res::kPreviewFrame));
    // The panel looks its widgets up by identifier in built_, so both templates must have been
    // built by now.
    panel_ = std::make_unique<FitFormPanel>(built_);

    DialogControls controls;
    controls.owner = this;
    controls.heightBox = heightBox_;
    controls.widthBox = widthBox_;
    controls.pathBox = qobject_cast<QLineEdit*>(control(res::kPathBox));
    controls.sizeLabel = qobject_cast<QLabel*>(control(res::kSizeLabel));
    controls.formSizeLine = qobject_cast<QLabel*>(control(res::kFormSizeLine));
    controls.preview = preview;
    controls.presetList = panel_->presetList();
    controls.kbMinBox = panel_->kbMinBox();
    controls.kbMaxBox = panel_->kbMaxBox();
    controls.dpiBox = panel_->dpiBox();
    controls.stretchChoice = panel_->stretchChoice();
    controls.cropChoice = panel_->cropChoice();
    controls.smoothChoice = panel_->smoothChoice();
    controls.bilinearChoice = panel_->bilinearChoice();
    // These callbacks hold `this`, which is sound because platform_, where they end up, belongs to
    // this window.
    controls.relayout = [this](Language l) { Relayout(l); };
    controls.showPicture = [this](const PictureWindow& w) { ShowPicture(w); };
    platform_ = std::make_unique<QtPlatform>(controls);
    window_ = std::make_unique<WindowLogic>(*platform_);

    for (QWidget* c : built_.controls) OnCtlColor(c);

    const auto button = [this](int id) { return qobject_cast<QPushButton*>(control(id)); };
    // Open and Save show their picture at the next repaint; closing a file
    // dialog does not repaint a window Qt keeps in its backing store, so ask
    // for that repaint here.
    connect(button(res::kBrowseButton), &QPushButton::clicked, this, [this] {
        logic().OnBrowse();
        AfterPictureChange();
    });
    connect(button(res::kConvertButton), &QPushButton::clicked, this, &CompressDialogShell::OnConvertClicked);
    connect(button(res::kSaveButton), &QPushButton::clicked, this, [this] {
        logic().OnSave();
        AfterPictureChange();
    });
    connect(button(res::kViewButton), &QPushButton::clicked, this, &CompressDialogShell::OnView);
    connect(preview, &PreviewFrame::doubleClicked, this, &CompressDialogShell::OnView);
    connect(preview, &PreviewFrame::pressed, this, [this](QPoint at) { window_->OnPreviewPressed(at.x(), at.y()); });
    connect(preview, &PreviewFrame::dragged, this, [this](QPoint to) {
        // Repaints only when the logic answers true, so a mouse move that it reports as without
        // effect costs no drawing.
        if (window_->OnPreviewDragged(to.x(), to.y())) control(res::kPreviewFrame)->update();
    });
    // The buttons' arrow keys move the crop box while it is shown; the
    // boxes and the list keep theirs.
    for (QWidget* c : built_.controls)
        if (qobject_cast<QAbstractButton*>(c)) c->installEventFilter(this);
    // activated comes from the user's choice alone, and also when the entry already shown is
    // chosen again; an index set by the program does not raise it.
    connect(panel_->presetList(), &QComboBox::activated, this, &CompressDialogShell::OnPresetChosen);
    // toggled comes when crop is switched off as well as on, so this one connection also redraws
    // the preview on the way back to stretch.
    connect(panel_->cropChoice(), &QRadioButton::toggled, preview, [this, preview] {
        window_->OnPanelChanged();
        preview->update();
    });
    BuildLanguageMenu();
    setAcceptDrops(true);
    // textEdited reports the user's changes only, never the refresh's setText.
    connect(heightBox_, &QLineEdit::textEdited, this, &CompressDialogShell::OnChangeDimension);
    connect(widthBox_, &QLineEdit::textEdited, this, &CompressDialogShell::OnChangeDimension);
    preview->setPaintHandler([this] { OnPaint(); });

    // Relayout ticks one of the actions that BuildLanguageMenu makes, so the menu has to exist
    // before the language is set.
    setLanguage(language);
    OnInitDialog();
    AfterPictureChange();
}

// The members go in reverse order: the logic before the platform it uses.
CompressDialogShell::~CompressDialogShell() = default;

CCompressDlg& CompressDialogShell::logic() { return window_->dialog(); }

const CCompressDlg& CompressDialogShell::logic() const { return window_->dialog(); }

void CompressDialogShell::OnInitDialog() {
    window_->RefreshAll();
    setWindowIcon(appIcon());
    // With the focus here, a first Enter presses Convert by the rule in keyPressEvent.
    control(res::kConvertButton)->setFocus();
}

// Runs at every keystroke. The repaint does not depend on the boxes being valid, since the height
// may already have been stored when the width is refused.
void CompressDialogShell::OnChangeDimension() {
    if (UpdateDataFromControls()) window_->OnTargetTyped();
    // The crop box follows the target's shape.
    if (CropViewShown()) control(res::kPreviewFrame)->update();
}

bool CompressDialogShell::UpdateDataFromControls() {
    // Boxes are taken in turn and the first bad one ends the exchange. With 600 as the height and
    // a width that does not parse, the new height is already stored while the width field keeps
    // its old value.
    const struct {
        QLineEdit* box;
        void (CCompressDlg::*set)(int32_t);
    } exchanges[] = {
        {heightBox_, &CCompressDlg::SetTargetHeight},
        {widthBox_, &CCompressDlg::SetTargetWidth},
    };
    for (const auto& e : exchanges) {
        const std::optional<int32_t> value = parseDialogInteger(e.box->text());
        if (!value) {
            // The message comes before the focus change, so the box has the focus once the message
            // is gone; the selection lets the next key replace the rejected text.
            platform_->showMessage({MessageId::kIntegerPrompt});
            e.box->setFocus();
            e.box->selectAll();
            return false;
        }
        (logic().*e.set)(*value);
    }
    // The path box and the size label are read-only: taking their texts
    // unchanged leaves the fields as they are.
    return true;
}

// createControl stores the template identifier in the "controlId" property. One call for each
// control at construction is enough, because a relayout changes places and texts but not palettes.
void CompressDialogShell::OnCtlColor(QWidget* c) {
    if (c->property("controlId").toInt() != res::kHintLabel) return;
    QPalette colours = c->palette();
    colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    c->setPalette(colours);
}

void CompressDialogShell::OnPaint() { window_->PaintPreview(); }

void CompressDialogShell::OnSysCommand(unsigned id, intptr_t /*lParam*/) {
    // The mask drops the low four bits: 0x0013 becomes 0x0010 and matches, 0x0020 does not. With
    // no handler set the command is still used up here.
    if ((id & 0xFFF0) == 0x0010) {
        if (aboutHandler_) aboutHandler_();
        return;
    }
    DefaultSysCommand(id);
}

void CompressDialogShell::DefaultSysCommand(unsigned id) {
    switch (id & 0xFFF0) {
        // Goes through this class's reject, so the close command asks about an unsaved picture
        // just as Escape does.
        case kScClose: reject(); break;
        case kScMinimize: showMinimized(); break;
        case kScRestore: showNormal(); break;
        default: break;  // moving and sizing belong to the window manager
    }
}

bool CompressDialogShell::event(QEvent* event) {
    if (event->type() == SysCommandEvent::eventType()) {
        // The type test above is what makes this cast valid.
        const auto* command = static_cast<SysCommandEvent*>(event);
        OnSysCommand(command->id(), command->lParam());
        return true;
    }
    return QDialog::event(event);
}

void CompressDialogShell::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that bit is ignored. Enter with Ctrl, Shift
    // or Alt falls through to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* focus = focusWidget();
        if (auto* button = qobject_cast<QPushButton*>(focus)) {
            button->click();
        } else if (qobject_cast<QLineEdit*>(focus)) {
            // Reads the two dimension boxes whichever line edit has the focus, so Enter in a KB
            // box can also bring up the prompt about a bad height or width.
            UpdateDataFromControls();
        }
        // Accepted even when the focus is on neither a button nor a box; passed on, QDialog would
        // press its default button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape ends the dialog
}

bool CompressDialogShell::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys move the crop box, one pixel of the preview at a time
    // (ten with Shift), before the buttons take them to move the focus.
    if (event->type() == QEvent::KeyPress && CropViewShown()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The null point (0, 0) stands for every other key, which works because each arrow has one
        // coordinate that is not zero.
        const QPoint arrow = key->key() == Qt::Key_Left    ? QPoint(-1, 0)
                             : key->key() == Qt::Key_Right ? QPoint(1, 0)
                             : key->key() == Qt::Key_Up    ? QPoint(0, -1)
                             : key->key() == Qt::Key_Down  ? QPoint(0, 1)
                                                           : QPoint();
        if (!arrow.isNull()) {
            // Shift and Left give (-1, 0) * 10 = (-10, 0). Returning true keeps the key from the
            // button.
            MoveCropBoxInPreview(arrow * ((key->modifiers() & Qt::ShiftModifier) ? 10 : 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Callers do not check whether their operation did anything, and a cancelled Browse comes through
// here too, so these steps must stay harmless when repeated.
void CompressDialogShell::AfterPictureChange() {
    platform_->forgetOverview();  // the opened picture may be another now
    control(res::kPreviewFrame)->update();
    control(res::kViewButton)->setEnabled(logic().HasPreview());
}

void CompressDialogShell::BuildLanguageMenu() {
    auto* menu = new QMenu(this);
    // An action group is exclusive by default, so ticking one language clears the other. The menu
    // owns the group and the dialog owns the menu.
    auto* choices = new QActionGroup(menu);
    const auto add = [&](MessageId name, Language language) {
        // Each language is named in its own words.
        QAction* action = menu->addAction(QString::fromStdString(renderMessage({name}, language)));
        action->setCheckable(true);
        choices->addAction(action);
        // triggered comes from the user and not from setChecked, so the tick set in Relayout does
        // not lead back into setLanguage. `language` is captured by value because the connection
        // outlives this call.
        connect(action, &QAction::triggered, this, [this, language] { setLanguage(language); });
        return action;
    };
    chineseAction_ = add(MessageId::kChineseLanguage, Language::kChinese);
    englishAction_ = add(MessageId::kEnglishLanguage, Language::kEnglish);
    qobject_cast<QPushButton*>(control(res::kLanguageButton))->setMenu(menu);
}

Language CompressDialogShell::language() const { return platform_->language(); }

void CompressDialogShell::setLanguage(Language language) { window_->SetLanguage(language); }

// Reached through the platform's relayout callback; setLanguage itself only tells the logic.
void CompressDialogShell::Relayout(Language language) {
    useQtTextsOf(language);
    relayoutDialog(windowTemplates(language), *this, built_);
    (language == Language::kChinese ? chineseAction_ : englishAction_)->setChecked(true);
}

void CompressDialogShell::openFile(const std::string& path) {
    window_->OpenFile(path);
    AfterPictureChange();
}

void CompressDialogShell::OnView() {
    window_->OnView();
    AfterPictureChange();  // the box may have moved there
}

void CompressDialogShell::ShowPicture(const PictureWindow& window) {
    PictureViewer viewer(window, language(), this);
    // exec() returns only once the viewer is closed, so the viewer can live on the stack, and
    // `window` must stay valid until then.
    viewer.exec();
}

// The pictures are brought up to date even if the window stays, since the question may have led to
// a save. When QDialog::reject is not reached the dialog stays visible, and QDialog then ignores
// the close event that brought it here.
void CompressDialogShell::reject() {
    const bool mayClose = window_->OnClose();
    AfterPictureChange();
    if (mayClose) QDialog::reject();
}

void CompressDialogShell::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that is not accepted here brings no dropEvent.
    if (draggedFile(event->mimeData())) event->acceptProposedAction();
}

void CompressDialogShell::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = draggedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    // encodeName turns the name into the bytes the system uses for file names, the form openFile
    // expects.
    openFile(QFile::encodeName(*file).toStdString());
}

void CompressDialogShell::OnConvertClicked() {
    window_->OnConvert();
    AfterPictureChange();
}

void CompressDialogShell::OnPresetChosen() {
    window_->OnPresetChosen();
    // Sizes the program writes into the boxes raise no textEdited, so OnChangeDimension does not
    // run for a preset and the crop box needs its repaint from here.
    if (CropViewShown()) control(res::kPreviewFrame)->update();
}

bool CompressDialogShell::CropViewShown() const { return window_->CropViewShown(); }

void CompressDialogShell::MoveCropBoxInPreview(QPoint by) {
    if (window_->MoveCropBoxInPreview(by.x(), by.y())) control(res::kPreviewFrame)->update();
}

}  // namespace ombrel
