#include "filenamelineedit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

const char windowsFileNameFormat[] = "FileNameW";

bool carriesFileName(const QMimeData *data)
{
    if (data->hasFormat(QLatin1String(windowsFileNameFormat)))
        return true;
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() && urls.first().isLocalFile();
}

// The dragged file's name, or an empty text when the data carry none.
QString droppedFileName(const QMimeData *data)
{
    if (data->hasFormat(QLatin1String(windowsFileNameFormat))) {
        // Little-endian UTF-16 up to the first zero character; an odd last
        // byte belongs to no character.
        const QByteArray bytes = data->data(QLatin1String(windowsFileNameFormat));
        QString name;
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            const ushort unit = ushort(uchar(bytes.at(i))) | ushort(uchar(bytes.at(i + 1))) << 8;
            if (unit == 0)
                break;
            name.append(QChar(unit));
        }
        return name;
    }
    const QList<QUrl> urls = data->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        return urls.first().toLocalFile();
    return QString();
}

} // namespace

FileNameLineEdit::FileNameLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAcceptDrops(true);
}

void FileNameLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (carriesFileName(event->mimeData()))
        event->acceptProposedAction();
}

void FileNameLineEdit::dropEvent(QDropEvent *event)
{
    setText(droppedFileName(event->mimeData()));
    event->acceptProposedAction();
}
