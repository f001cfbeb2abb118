/*
 * A firmware source that uses a dispatcher header as the firmware's
 * dispatcher does. It takes uint8_t and NULL from the standard headers,
 * declares the assertion handler and its error code, includes the header,
 * defines every subscriber the header declares (dispatcher_subscribers.inc,
 * made from the header's prototypes), builds the message table from
 * MESSAGE_TABLE_INITIALIZER and expands dispatch_msg_macro() in the
 * function that takes each message from the queue and hands it to its
 * subscribers. That function has the message's handle, size and data in
 * cur_msg_handle, loc_size and p_loc_msg_data whether or not the
 * subscribers take parameters.
 * WITH_PARAMETERS is set for a header whose subscribers take parameters,
 * WITH_MATH_H for a firmware that computes with floats and so includes
 * <math.h> too.
 *
 * The assertion handler is a function, as in firmware whose ASSERT is one
 * (where it is a function-like macro, an enumerator may share its name).
 */
#include <stddef.h>
#include <stdint.h>
#ifdef WITH_MATH_H
#include <math.h>
#endif

#define ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE 0x81
void ASSERT(uint8_t error_code, uint8_t condition);

#include "dispatcher_config.h"
/* Its guard makes a second inclusion harmless. */
#include "dispatcher_config.h"

void firmware_handled(uint8_t size, uint8_t *p_data);

/* void <subscriber> (uint8_t size, uint8_t *p_data) or (void), each once. */
#include "dispatcher_subscribers.inc"

#ifdef WITH_PARAMETERS
typedef void (*firmware_subscriber_t)(uint8_t, uint8_t *);
typedef struct {
    uint8_t flags;
    void *queue;
    uint8_t count;
    firmware_subscriber_t subscribers[NB_MAX_SUBSCRIBER_PER_MSG];
} firmware_message_entry_t;
#else
typedef void (*firmware_subscriber_t)(void);
typedef struct {
    uint8_t count;
    firmware_subscriber_t subscribers[NB_MAX_SUBSCRIBER_PER_MSG];
} firmware_message_entry_t;
#endif

const firmware_message_entry_t firmware_message_table[NB_MAX_MSG] = MESSAGE_TABLE_INITIALIZER;

int firmware_next_message(handle_dispatch_msg_t *p_handle, uint8_t *p_size, uint8_t **pp_data);
void firmware_release_message(uint8_t size, uint8_t *p_data);

void firmware_dispatch(void)
{
    handle_dispatch_msg_t cur_msg_handle;
    uint8_t loc_size;
    uint8_t *p_loc_msg_data;

    while (firmware_next_message(&cur_msg_handle, &loc_size, &p_loc_msg_data)) {
        dispatch_msg_macro();
        firmware_release_message(loc_size, p_loc_msg_data);
    }
}
