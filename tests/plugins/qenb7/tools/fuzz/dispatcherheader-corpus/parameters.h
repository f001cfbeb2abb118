/*
 * dispatcher_config.h
 */
#ifndef DISPATCHER_CONFIG_H__
#define DISPATCHER_CONFIG_H__

#define HANDLE_A_IS_DEFINED 1
#define HANDLE_B_IS_DEFINED 1
#define HANDLE_C_IS_DEFINED 1

typedef enum handle_dispatch_msg_t{
	HANDLE_A,
	HANDLE_B,
	HANDLE_C,
	NB_MAX_MSG
}handle_dispatch_msg_t;

extern void on_a (uint8_t, uint8_t *);
extern void on_b_first (uint8_t, uint8_t *);
extern void on_b_second (uint8_t, uint8_t *);
extern void on_c_last (uint8_t, uint8_t *);

#define NB_MAX_SUBSCRIBER_PER_MSG 3

#define MESSAGE_TABLE_INITIALIZER {\
	{0, NULL, 1, {on_a, NULL, NULL}},\
	{0, NULL, 2, {on_b_first, on_b_second, NULL}},\
	{0, NULL, 1, {NULL, NULL, on_c_last}},\
}

#define dispatch_msg_macro() {\
		switch (cur_msg_handle)\
		{\
			case HANDLE_A :\
				 on_a(loc_size, p_loc_msg_data);\
			break;\
			case HANDLE_B :\
				 on_b_first(loc_size, p_loc_msg_data);\
				 on_b_second(loc_size, p_loc_msg_data);\
			break;\
			case HANDLE_C :\
				 on_c_last(loc_size, p_loc_msg_data);\
			break;\
			default :\
				ASSERT(ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE, 0);\
			break;\
		}\
	}

#endif // DISPATHCER_CONFIG_H__

