/*
 * A firmware source that uses a dispatcher header as the firmware's
 * dispatcher does: it builds the message table from
 * MESSAGE_TABLE_INITIALIZER and expands dispatch_msg_macro() in the function
 * that hands a message to its subscribers. It defines no more than what the
 * header leaves to its user: uint8_t, NULL, ASSERT with its error code, and
 * the dispatching function's cur_msg_handle, loc_size and p_loc_msg_data.
 * WITH_PARAMETERS is set for a header whose subscribers take parameters.
 */
typedef unsigned char uint8_t;
#define NULL ((void *)0)

#define ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE 0x81
void test_assert_failed(int code);
#define ASSERT(code, condition) do { if (!(condition)) test_assert_failed(code); } while (0)

#include "dispatcher_config.h"
/* Its guard makes a second inclusion harmless. */
#include "dispatcher_config.h"

#ifdef WITH_PARAMETERS
typedef void (*test_subscriber_t)(uint8_t, uint8_t *);
typedef struct {
    uint8_t flags;
    void *queue;
    uint8_t count;
    test_subscriber_t subscribers[NB_MAX_SUBSCRIBER_PER_MSG];
} test_message_entry_t;
#else
typedef void (*test_subscriber_t)(void);
typedef struct {
    uint8_t count;
    test_subscriber_t subscribers[NB_MAX_SUBSCRIBER_PER_MSG];
} test_message_entry_t;
#endif

const test_message_entry_t test_message_table[NB_MAX_MSG] = MESSAGE_TABLE_INITIALIZER;

#ifdef WITH_PARAMETERS
void test_dispatch(handle_dispatch_msg_t cur_msg_handle, uint8_t loc_size, uint8_t *p_loc_msg_data)
#else
void test_dispatch(handle_dispatch_msg_t cur_msg_handle)
#endif
{
    dispatch_msg_macro();
}
