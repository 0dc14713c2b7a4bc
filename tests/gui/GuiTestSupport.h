#pragma once
#include "TGlobalData.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QComboBox;
class QWidget;

namespace ovra::test {

// A copy of the fixture database opened as the program's global data, the
// registry filled as at start-up, and dialogs in test mode.
class GuiEnvironment {
public:
    GuiEnvironment();
    ~GuiEnvironment();
    shell::TGlobalData &data() { return *m_data; }
    void setChannel(const QString &channel, const QString &namedUnit = QStringLiteral("0"));
    static void saveScreenshot(QWidget *widget, const QString &name);
    static QString screensDir();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<shell::TGlobalData> m_data;
};

// The user picks entry `index` of a combo box, as with the keyboard or the list.
void pick(QComboBox *box, int index);

// Runs `work` on the next modal dialog once it is up (from inside its loop).
void onNextModal(std::function<void(QWidget *dialog)> work);

} // namespace ovra::test
