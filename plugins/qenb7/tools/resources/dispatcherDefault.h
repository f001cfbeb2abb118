/*
 * dispatcher_config.h
 *
 * Message dispatcher configuration: the message handles and the functions
 * that subscribe to each of them. Generated in 2026 by the Corvo Studio
 * dispatcher tool; edit it there, as the tool reads back only what it writes.
 */

#ifndef DISPATCHER_CONFIG_H__
#define DISPATCHER_CONFIG_H__

#define HANDLE_EVT_RADIO_STARTED_STANDBY_IS_DEFINED 1
#define HANDLE_EVT_RADIO_STARTED_SETUP_IS_DEFINED 1
#define HANDLE_EVT_RADIO_PIPE_STATUS_IS_DEFINED 1
#define HANDLE_EVT_RADIO_DATA_RECEIVED_IS_DEFINED 1
#define HANDLE_EVT_RADIO_ADVERTISE_TIMEDOUT_IS_DEFINED 1
#define HANDLE_EVT_RADIO_HW_ERROR_IS_DEFINED 1
#define HANDLE_EVT_RADIO_DISCONNECTED_IS_DEFINED 1
#define HANDLE_EVT_RADIO_PIPE_ERROR_IS_DEFINED 1
#define HANDLE_EVT_RADIO_TIMING_IS_DEFINED 1
#define HANDLE_EVT_RADIO_DATA_ACK_IS_DEFINED 1
#define HANDLE_EVT_ERROR_IS_DEFINED 1
#define HANDLE_TRANSACTION_FINISHED_IS_DEFINED 1
#define HANDLE_LIB_UI_HANDLE_LED_IS_DEFINED 1
#define HANDLE_PROCESS_APP_IS_DEFINED 1

typedef enum handle_dispatch_msg_t{
	HANDLE_EVT_RADIO_STARTED_STANDBY,
	HANDLE_EVT_RADIO_STARTED_SETUP,
	HANDLE_EVT_RADIO_PIPE_STATUS,
	HANDLE_EVT_RADIO_DATA_RECEIVED,
	HANDLE_EVT_RADIO_ADVERTISE_TIMEDOUT,
	HANDLE_EVT_RADIO_HW_ERROR,
	HANDLE_EVT_RADIO_DISCONNECTED,
	HANDLE_EVT_RADIO_PIPE_ERROR,
	HANDLE_EVT_RADIO_TIMING,
	HANDLE_EVT_RADIO_DATA_ACK,
	HANDLE_EVT_ERROR,
	HANDLE_TRANSACTION_FINISHED,
	HANDLE_LIB_UI_HANDLE_LED,
	HANDLE_PROCESS_APP,
	NB_MAX_MSG
}handle_dispatch_msg_t;

extern void on_radio_started_stdby (void);
extern void on_radio_started_setup (void);
extern void on_pipe_status_event (void);
extern void on_pipe_updated (void);
extern void on_advertise_timedout (void);
extern void on_radio_evt_hw_error (void);
extern void on_disconnect_event (void);
extern void on_pipe_error (void);
extern void on_timing (void);
extern void on_data_ack (void);
extern void radio_evt_error (void);
extern void on_transaction_finished (void);
extern void lib_ui_on_handle_led (void);
extern void on_process_app (void);

#define NB_MAX_SUBSCRIBER_PER_MSG 1

#define MESSAGE_TABLE_INITIALIZER {\
	{1, {on_radio_started_stdby}},\
	{1, {on_radio_started_setup}},\
	{1, {on_pipe_status_event}},\
	{1, {on_pipe_updated}},\
	{1, {on_advertise_timedout}},\
	{1, {on_radio_evt_hw_error}},\
	{1, {on_disconnect_event}},\
	{1, {on_pipe_error}},\
	{1, {on_timing}},\
	{1, {on_data_ack}},\
	{1, {radio_evt_error}},\
	{1, {on_transaction_finished}},\
	{1, {lib_ui_on_handle_led}},\
	{1, {on_process_app}},\
}

#define dispatch_msg_macro() {\
		switch (cur_msg_handle)\
		{\
			case HANDLE_EVT_RADIO_STARTED_STANDBY :\
				 on_radio_started_stdby();\
			break;\
			case HANDLE_EVT_RADIO_STARTED_SETUP :\
				 on_radio_started_setup();\
			break;\
			case HANDLE_EVT_RADIO_PIPE_STATUS :\
				 on_pipe_status_event();\
			break;\
			case HANDLE_EVT_RADIO_DATA_RECEIVED :\
				 on_pipe_updated();\
			break;\
			case HANDLE_EVT_RADIO_ADVERTISE_TIMEDOUT :\
				 on_advertise_timedout();\
			break;\
			case HANDLE_EVT_RADIO_HW_ERROR :\
				 on_radio_evt_hw_error();\
			break;\
			case HANDLE_EVT_RADIO_DISCONNECTED :\
				 on_disconnect_event();\
			break;\
			case HANDLE_EVT_RADIO_PIPE_ERROR :\
				 on_pipe_error();\
			break;\
			case HANDLE_EVT_RADIO_TIMING :\
				 on_timing();\
			break;\
			case HANDLE_EVT_RADIO_DATA_ACK :\
				 on_data_ack();\
			break;\
			case HANDLE_EVT_ERROR :\
				 radio_evt_error();\
			break;\
			case HANDLE_TRANSACTION_FINISHED :\
				 on_transaction_finished();\
			break;\
			case HANDLE_LIB_UI_HANDLE_LED :\
				 lib_ui_on_handle_led();\
			break;\
			case HANDLE_PROCESS_APP :\
				 on_process_app();\
			break;\
			default :\
				ASSERT(ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE, 0);\
			break;\
		}\
	}

#endif // DISPATHCER_CONFIG_H__

