// The station's window library; windows are added beside this file.
