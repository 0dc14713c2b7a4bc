/*
 * Sets the default locale, Qt's translations, font substitutions and the application font;
 * install() needs an existing QApplication.
 */
#include "ChineseEnvironment.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovra::widgets {

void ChineseEnvironment::installFontSubstitutions()
{
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    // A substitute is used only where the named face is not installed.
    for (const char *face : {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "楷体"})
        QFont::insertSubstitution(QString::fromUtf8(face), serif);
    for (const char *face : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
        QFont::insertSubstitution(QString::fromUtf8(face), sans);
}

void ChineseEnvironment::install(QApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(&app);
    // If no translation file loads, Qt's built-in texts stay and start-up continues.
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    installFontSubstitutions();
    // Asked for by its Windows name, so without that face the serif substitute registered above is
    // used.
    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(16);
    QApplication::setFont(font);
}

} // namespace ovra::widgets
