/* Handle enumeration whose entries include a declaration and a keyword. */
typedef enum handle_dispatch_msg_t{
	HANDLE_A,
	enum l,
	extern,
}handle_dispatch_msg_t;
