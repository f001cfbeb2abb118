#pragma once

#include <exception>

// A byte beyond the last row of an advertising packet: thrown by
// AdPacketTableWidget::itemAt and caught by the packet preview of the GAP
// page, which turns it into its overflow warning.
class AdPacketFullException : public std::exception
{
public:
    ~AdPacketFullException() override;
};
