#pragma once
#include <QImage>
#include <QString>

namespace ovra::shell {

// The discipline pledge as a picture: the heading centred and bold, then
// the paragraphs wrapped to the width, in the serif face of printed papers.
class PledgePicture {
public:
    static QString text(); // our own text, from the resources
    static QImage render(const QString &text, int width = 740);
};

} // namespace ovra::shell
