// The dialog facade's implementation and the local dialog forms live beside this file.
