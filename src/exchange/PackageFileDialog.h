#pragma once
#include <QStringList>

class QWidget;

namespace ovra::exchange {

// The open dialog of the import page, which may return several files. In
// the dialogs' test mode the queued file name stands for the choice, its
// lines for several files.
class PackageFileDialog {
public:
    static QStringList openFiles(QWidget *parent);
};

} // namespace ovra::exchange
