# png
