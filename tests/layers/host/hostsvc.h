/* Declares Imported as taking no arguments and returning an int. */
int Imported(void);
