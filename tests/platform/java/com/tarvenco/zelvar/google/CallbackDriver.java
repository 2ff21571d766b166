package com.tarvenco.zelvar.google;

/** Makes the activity's answers from a Java thread of its own, as the store and video services do. */
public final class CallbackDriver {
    private CallbackDriver() {}

    private static void onOtherThread(Runnable answer) throws Throwable {
        Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                answer.run();
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "activity-callbacks");
        thread.start();
        thread.join();
        if (failure[0] != null)
            throw failure[0];
    }

    public static void watchedVideo(int code) throws Throwable {
        onOtherThread(() -> FullActivity.watchedVideo(code));
    }

    public static void inappCallback(boolean success, String productId) throws Throwable {
        onOtherThread(() -> FullActivity.InappCallback(success, productId));
    }

    public static void addPriceInfo(String productId, String price) throws Throwable {
        onOtherThread(() -> FullActivity.addPriceInfo(productId, price));
    }

    public static void clearPriceInfos() throws Throwable {
        onOtherThread(FullActivity::clearPriceInfos);
    }

    /** Java threads that exist now (attached native threads count too). */
    public static int liveThreads() {
        return Thread.getAllStackTraces().size();
    }
}
