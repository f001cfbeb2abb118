#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

// The pictures a text document (a help page in a browser) shows, in order:
// each by the name the page gave it, as the document loaded it (a null image
// when it could not).
inline QList<QPair<QString, QImage>> documentPictures(QTextDocument *document)
{
    QList<QPair<QString, QImage>> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
            QImage image;
            if (resource.type() == QVariant::ByteArray)
                image = QImage::fromData(resource.toByteArray());
            else if (resource.canConvert<QPixmap>())
                image = resource.value<QPixmap>().toImage();
            else
                image = resource.value<QImage>();
            pictures << qMakePair(name, image);
        }
    }
    return pictures;
}

// The number of colours of a picture, sampled on every third pixel of every
// third row, counted up to `enough`: a picture of a window or a drawing has
// many, a placeholder of a few boxes a handful.
inline int sampledColours(const QImage &image, int enough = 16)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < enough; y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}
