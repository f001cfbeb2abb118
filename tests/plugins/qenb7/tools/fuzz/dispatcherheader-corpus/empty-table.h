#ifndef DISPATCHER_CONFIG_H__
#define DISPATCHER_CONFIG_H__

typedef enum handle_dispatch_msg_t{
	NB_MAX_MSG
}handle_dispatch_msg_t;

#define NB_MAX_SUBSCRIBER_PER_MSG 0

#define MESSAGE_TABLE_INITIALIZER {\
}

#endif // DISPATHCER_CONFIG_H__
