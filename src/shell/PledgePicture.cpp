/*
 * Reads the pledge text from the resources and paints a text into an image whose height follows
 * from its content. Rendering takes two passes: the first lays out each line of the text as a
 * paragraph and adds up the heights, the second creates the image and draws the kept layouts at
 * the recorded tops.
 */
#include "PledgePicture.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stands at global scope.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace ovra::shell {

QString PledgePicture::text()
{
    initShellResources();
    QFile file(QStringLiteral(":/pledge.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

namespace {

struct Block {
    QString text;
    QFont font;
    bool centred;
};

int layoutBlock(QTextLayout &layout, int width)
{
    int height = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += int(line.height() * 1.45);
    }
    layout.endLayout();
    return height;
}

} // namespace

QImage PledgePicture::render(const QString &text, int width)
{
    const int margin = 36;
    // The default width of 740 leaves 740 - 72 = 668 for the text.
    const int inner = width - 2 * margin;
    QFont heading(QStringLiteral("宋体"));
    heading.setPixelSize(24);
    heading.setBold(true);
    QFont body(QStringLiteral("宋体"));
    body.setPixelSize(17);

    QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<Block> blocks;
    for (int i = 0; i < lines.size(); ++i)
        blocks.push_back({lines[i].trimmed(), i == 0 ? heading : body, i == 0});

    std::vector<std::unique_ptr<QTextLayout>> layouts;
    int height = margin;
    std::vector<int> tops;
    for (const Block &b : blocks) {
        // A blank line is laid out as a single space and so keeps the height of a body line.
        auto layout = std::make_unique<QTextLayout>(b.text.isEmpty() ? QStringLiteral(" ") : b.text, b.font);
        QTextOption option(b.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAnywhere); // Chinese breaks between any two characters
        layout->setTextOption(option);
        tops.push_back(height);
        // The gap after the heading is 14, after a body paragraph 2.
        height += layoutBlock(*layout, inner) + (b.centred ? 14 : 2);
        layouts.push_back(std::move(layout));
    }
    height += margin;

    // The image can be created only now, since its height is the sum of all the blocks and both
    // margins.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    for (size_t i = 0; i < layouts.size(); ++i)
        layouts[i]->draw(&painter, QPointF(margin, tops[i]));
    return image;
}

} // namespace ovra::shell
