#pragma once

#include <QLineEdit>

// A line edit that takes the name of a file dragged onto it: a local file
// URL, as Linux desktops drag files, or the Windows desktop's "FileNameW"
// (a zero-terminated UTF-16 name).
class FileNameLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FileNameLineEdit(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
