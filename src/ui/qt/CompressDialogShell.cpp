#include "ui/qt/CompressDialogShell.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/PreviewFrame.h"
#include "platform/qt/QtPlatform.h"
#include "res/ResourceIds.h"
#include "ui/CompressDlg.h"
#include "ui/qt/IntegerText.h"
#include "ui/qt/SysCommandEvent.h"

namespace ombrel {

CompressDialogShell::CompressDialogShell(QWidget* parent) : QDialog(parent) {
    built_ = buildDialog(*res::findDialogTemplate(res::kMainDialog), *this);
    heightBox_ = qobject_cast<QLineEdit*>(control(res::kHeightBox));
    widthBox_ = qobject_cast<QLineEdit*>(control(res::kWidthBox));
    auto* preview = qobject_cast<PreviewFrame*>(control(res::kPreviewFrame));

    DialogControls controls;
    controls.owner = this;
    controls.heightBox = heightBox_;
    controls.widthBox = widthBox_;
    controls.pathBox = qobject_cast<QLineEdit*>(control(res::kPathBox));
    controls.sizeLabel = qobject_cast<QLabel*>(control(res::kSizeLabel));
    controls.preview = preview;
    platform_ = std::make_unique<QtPlatform>(controls);
    dlg_ = std::make_unique<CCompressDlg>(*platform_);

    for (QWidget* c : built_.controls) OnCtlColor(c);

    const auto button = [this](int id) { return qobject_cast<QPushButton*>(control(id)); };
    // Open and Save show their picture at the next repaint; closing a file
    // dialog does not repaint a window Qt keeps in its backing store, so ask
    // for that repaint here.
    connect(button(res::kBrowseButton), &QPushButton::clicked, this, [this, preview] {
        dlg_->OnBrowse();
        preview->update();
    });
    connect(button(res::kConvertButton), &QPushButton::clicked, this, [this] { dlg_->OnConvert(); });
    connect(button(res::kSaveButton), &QPushButton::clicked, this, [this, preview] {
        dlg_->OnSave();
        preview->update();
    });
    // textEdited reports the user's changes only, never the refresh's setText.
    connect(heightBox_, &QLineEdit::textEdited, this, &CompressDialogShell::OnChangeDimension);
    connect(widthBox_, &QLineEdit::textEdited, this, &CompressDialogShell::OnChangeDimension);
    preview->setPaintHandler([this] { OnPaint(); });

    OnInitDialog();
}

// The members go in reverse order: the logic before the platform it uses.
CompressDialogShell::~CompressDialogShell() = default;

void CompressDialogShell::OnInitDialog() {
    platform_->refreshControls(dlg_->GetExchangedFields());
    setWindowIcon(appIcon());
    control(res::kConvertButton)->setFocus();
}

void CompressDialogShell::OnChangeDimension() { UpdateDataFromControls(); }

bool CompressDialogShell::UpdateDataFromControls() {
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
            platform_->showMessage({MessageId::kIntegerPrompt});
            e.box->setFocus();
            e.box->selectAll();
            return false;
        }
        (dlg_.get()->*e.set)(*value);
    }
    // The path box and the size label are read-only: taking their texts
    // unchanged leaves the fields as they are.
    return true;
}

void CompressDialogShell::OnCtlColor(QWidget* c) {
    if (c->property("controlId").toInt() != res::kHintLabel) return;
    QPalette colours = c->palette();
    colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    c->setPalette(colours);
}

void CompressDialogShell::OnPaint() {
    if (dlg_->HasPreview()) platform_->drawPreview(dlg_->GetDisplayDib(), dlg_->GetPreviewGeometry());
}

void CompressDialogShell::OnSysCommand(unsigned id, intptr_t /*lParam*/) {
    if ((id & 0xFFF0) == 0x0010) {
        if (aboutHandler_) aboutHandler_();
        return;
    }
    DefaultSysCommand(id);
}

void CompressDialogShell::DefaultSysCommand(unsigned id) {
    switch (id & 0xFFF0) {
        case kScClose: reject(); break;
        case kScMinimize: showMinimized(); break;
        case kScRestore: showNormal(); break;
        default: break;  // moving and sizing belong to the window manager
    }
}

bool CompressDialogShell::event(QEvent* event) {
    if (event->type() == SysCommandEvent::eventType()) {
        const auto* command = static_cast<SysCommandEvent*>(event);
        OnSysCommand(command->id(), command->lParam());
        return true;
    }
    return QDialog::event(event);
}

void CompressDialogShell::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* focus = focusWidget();
        if (auto* button = qobject_cast<QPushButton*>(focus)) {
            button->click();
        } else if (qobject_cast<QLineEdit*>(focus)) {
            UpdateDataFromControls();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape ends the dialog
}

}  // namespace ombrel
