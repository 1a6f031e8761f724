// The data views live beside this file.
