/* The lock header gives the lock messages the same way. */
#include "services_lock.h"

const wpi_setup_message_t lock_messages[NB_SETUP_MESSAGES] = SETUP_MESSAGES_CONTENT;
