# headless
