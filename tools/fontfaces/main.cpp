// ovra-fontface <collection.ttc> <family> <out.otf>: writes one face of a font
// collection as a font of its own (see CollectionFace). The output's name must
// be the face's PostScript name: the office's font set-up relies on it.
#include "CollectionFace.h"
#include "PartFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto fail = [](const QString &why) {
        std::fprintf(stderr, "ovra-fontface: %s\n", qPrintable(why));
        return 1;
    };
    if (args.size() != 4)
        return fail(QStringLiteral("usage: ovra-fontface <collection.ttc> <family> <out.otf>"));
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(args[1] + QStringLiteral(": ") + in.errorString());
    QString why;
    const QByteArray face = ovra::fonts::CollectionFace::extract(in.readAll(), args[2], &why);
    if (face.isEmpty())
        return fail(args[1] + QStringLiteral(": ") + why);
    const QString psName = ovra::fonts::CollectionFace::postScriptName(face);
    if (QFileInfo(args[3]).completeBaseName() != psName)
        return fail(QStringLiteral("%1 must be named %2.otf").arg(args[3], psName));
    if (!ovra::db::PartFile::write(args[3], face, &why))
        return fail(why);
    return 0;
}
