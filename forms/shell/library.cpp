// The forms library's shared object: its code is the forms core, taken in whole at link time.
