#pragma once

#include <QTabWidget>

// A tab widget with the framework's TabBar.
class TabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit TabWidget(QWidget *parent = nullptr);
};
