#pragma once
// The About box, built from dialog template 100: the icon, the program's name
// and version, a copyright line and an OK button. OK, Escape and the close
// box close it.

#include <QDialog>

#include "ui/qt/DialogBuilder.h"

namespace ombrel {

class CAboutDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

private:
    BuiltDialog built_;
};

}  // namespace ombrel
