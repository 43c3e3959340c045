/*
 * Builds the box from its template, then ties OK to accept(), which ends the exec() started in
 * installAboutBox.
 */
#include "app/AboutDlg.h"

#include <QPushButton>

#include "res/ResourceIds.h"

namespace ombrel {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    built_ = buildDialog(*res::findDialogTemplate(res::kAboutDialog), *this);
    auto* ok = qobject_cast<QPushButton*>(built_.control(res::kOkButton));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}

}  // namespace ombrel
