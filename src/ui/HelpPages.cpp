/*
 * Holds the constant Italian help texts and maps each HelpTopic to a page of a title and
 * paragraphs. The trip-sheet and driver paragraph lists each serve their own page and are also
 * placed, whole and in order, inside the overview page between its opening and closing paragraphs.
 * Both export pages come from one three-paragraph template filled with the archive and file name.
 * Each call builds fresh lists, and HelpPage::text joins them for the help window.
 */
#include "HelpPages.h"

using namespace Qt::StringLiterals;

namespace {

// The paragraphs of the trip-sheet page, in reading order: yearly archives, entering and saving a
// sheet, how Nuovo numbers it and the "N" button, editing, importing driver and vehicle data, what
// the driver writes by hand, the totals buttons, measuring consumption, open sheets, returning a
// sheet, search, printing and export, statistics and the warning strip.
QStringList tripSheetParagraphs()
{
    return {
        u"L'applicazione Gestione Fogli di Marcia compila, stampa e archivia i Fogli di Marcia "
        u"consegnati ai conduttori insieme ai veicoli. Ogni anno solare ha il suo archivio, che "
        u"si apre indicando l'anno nel menu iniziale; i fogli di ogni archivio sono numerati in "
        u"modo progressivo."_s,
        u"Per emettere un nuovo foglio premere Nuovo, compilare i campi passando dall'uno "
        u"all'altro con Invio e premere Salva. L'ufficio che emette il foglio viene ricordato "
        u"quando si chiude la finestra dell'archivio e viene proposto nei fogli successivi."_s,
        u"Alla pressione di Nuovo il numero del foglio viene calcolato dal numero dei fogli "
        u"gi\u00E0 "
        u"archiviati nell'anno, a partire da 1. Per far partire la numerazione da un numero "
        u"pi\u00F9 "
        u"alto, ad esempio quando si inizia a usare il programma a met\u00E0 anno, usare il "
        u"pulsante "
        u"\"N\" e indicare il numero iniziale."_s,
        u"Per modificare un foglio gi\u00E0 archiviato, visualizzarlo con le frecce di scorrimento "
        u"o con la ricerca, correggere i dati e premere Salva: il foglio viene aggiornato al suo "
        u"posto nell'archivio."_s,
        u"I dati del conduttore e del veicolo non vanno digitati ogni volta: il pulsante con la "
        u"freccia rossa accanto al campo del conduttore apre la ricerca nell'Archivio Conduttori: "
        u"un doppio clic sul conduttore trovato importa nel foglio il suo nome, il cellulare, la "
        u"marca e il modello del veicolo e la targa."_s,
        u"Il foglio stampato viene consegnato al conduttore, che vi annota a penna i dati del "
        u"viaggio: date e ore di partenza e di rientro, chilometri del contachilometri, percorsi "
        u"con le destinazioni, i rifornimenti effettuati con litri e importo."_s,
        u"I pulsanti dei totali sommano i litri e gli importi dei rifornimenti e calcolano i "
        u"chilometri percorsi dalla differenza tra i chilometri al rientro e quelli alla "
        u"partenza."_s,
        u"Per conoscere il consumo esatto di carburante si consiglia questo metodo: il veicolo "
        u"parte con il serbatoio pieno, il conduttore annota ogni rifornimento fatto durante il "
        u"viaggio e al rientro fa di nuovo il pieno. I litri riforniti corrispondono allora al "
        u"carburante consumato per i chilometri percorsi."_s,
        u"Il pulsante con il veicolo rosso visualizza il riepilogo dei Fogli di Marcia non ancora "
        u"chiusi, cio\u00E8 i fogli che non hanno una data di chiusura: sono i veicoli ancora in "
        u"viaggio o i fogli non ancora riconsegnati."_s,
        u"Quando il conduttore riconsegna il foglio, visualizzarlo in archivio, trascrivere i dati "
        u"annotati a penna, calcolare i totali, indicare la data di chiusura e premere Salva."_s,
        u"Il pulsante Trova cerca i fogli in archivio combinando pi\u00F9 criteri, come il "
        u"conduttore, il veicolo, la targa o le date; un doppio clic su un foglio trovato lo "
        u"visualizza nella schermata di lavoro."_s,
        u"Il foglio corrente si pu\u00F2 stampare su carta A4 o visualizzare in anteprima di "
        u"stampa, "
        u"e l'archivio dell'anno si pu\u00F2 esportare in un file di foglio elettronico con il "
        u"pulsante Esporta."_s,
        u"Il pulsante Statistiche, accanto ad Apri nel menu iniziale, mostra che "
        u"cosa dicono i fogli dell'anno: fogli, chilometri, litri e importi per "
        u"veicolo, per conducente e per mese, il consumo e il costo per 100 km "
        u"calcolati sull'intero periodo, i chilometri che nessun foglio documenta "
        u"e i contachilometri andati a ritroso, con i grafici. Le tabelle si "
        u"possono stampare ed esportare; con la casella Tutti gli anni si leggono "
        u"gli archivi di tutti gli anni."_s,
        u"Mentre si trascrive un foglio, una striscia gialla sotto i rifornimenti avvisa dei "
        u"dati probabilmente scritti male: chilometri che tornano indietro tra le tratte o "
        u"rispetto al foglio precedente dello stesso veicolo, date fuori dal periodo del "
        u"foglio, un prezzo al litro impossibile, un numero di foglio gi\u00E0 usato, un "
        u"conduttore importato che risulta in ferie. Gli avvisi non impediscono il "
        u"salvataggio; fermando il mouse sulla striscia si vede l'elenco completo."_s,
    };
}

// The paragraphs of the driver page: what the archive is for, what a record holds, the required
// fields, updating, duplicating for another vehicle, the check buttons, the mail button, the
// travel box, up to three attachments, search, holiday lists, printing and export. The overview
// inserts them all right after its opening paragraph.
QStringList driverParagraphs()
{
    return {
        u"L'applicazione Archivio Conduttori raccoglie in un unico archivio le schede dei "
        u"conduttori e dei veicoli loro assegnati, da cui la Gestione Fogli di Marcia importa i "
        u"dati dei fogli."_s,
        u"Ogni scheda contiene i dati anagrafici e i recapiti del conduttore, le patenti, i "
        u"compensi pattuiti, i dati fiscali e di pagamento (codice fiscale, partita IVA, carta di "
        u"credito, IBAN), il veicolo assegnato con marca, modello, colore, alimentazione e targa, "
        u"il programma delle ferie e le note."_s,
        u"Per registrare un nuovo conduttore premere Nuovo, compilare la scheda e premere Salva. "
        u"Sono obbligatori il nome del conduttore, il numero di cellulare e la marca, il modello e "
        u"la targa del veicolo."_s,
        u"Per aggiornare una scheda, visualizzarla con le frecce di scorrimento o con la ricerca, "
        u"modificare i dati e premere Salva."_s,
        u"Duplica prepara una nuova scheda con i dati della scheda corrente: serve a registrare un "
        u"ulteriore veicolo assegnato allo stesso conduttore, cambiando solo i dati del veicolo."_s,
        u"I pulsanti di controllo accanto ai campi verificano il codice fiscale, il numero della "
        u"carta di credito, l'IBAN e la partita IVA; per una partita IVA valida viene indicato "
        u"anche l'Ufficio IVA provinciale che l'ha rilasciata."_s,
        u"Il pulsante con la busta accanto all'indirizzo e-mail apre il programma di posta per "
        u"scrivere al conduttore."_s,
        u"La casella delle trasferte indica i conduttori disponibili per i viaggi fuori sede; il "
        u"pulsante S\u00EC trasferte ne visualizza l'elenco."_s,
        u"A ogni scheda si possono allegare fino a tre file, come la scansione della patente o "
        u"di un contratto; i file vengono copiati nella cartella Documenti_Allegati del "
        u"programma."_s,
        u"Il pulsante Trova cerca le schede anche con una parte del nome o della targa e con "
        u"pi\u00F9 filtri insieme; l'elenco dei risultati si pu\u00F2 stampare."_s,
        u"Tenere aggiornati la casella In ferie e il programma delle ferie di ogni conduttore: i "
        u"pulsanti In servizio e In ferie visualizzano gli elenchi dei conduttori disponibili e "
        u"di quelli assenti."_s,
        u"La scheda corrente si pu\u00F2 stampare, e l'intero archivio dei conduttori si pu\u00F2 "
        u"esportare in un file di foglio elettronico con il pulsante Esporta archivio."_s,
    };
}

// The three paragraphs of an export page. archive is dropped in right after "esporta", so it must
// read as that verb's object, with its article; fileName appears in brackets. For DriverExport the
// first paragraph reads "...esporta tutte le schede dei conduttori in un file in formato XLS
// (Conducenti.xls), ..." and the other two paragraphs are the same for both pages.
QStringList exportParagraphs(const QString& archive, const QString& fileName)
{
    return {
        u"Il comando Esporta archivio esporta "_s + archive + u" in un file in formato XLS ("_s +
            fileName +
            u"), leggibile da Microsoft Excel e da ogni programma che apre i fogli "
            u"elettronici."_s,
        u"Fare clic sull'icona del foglio elettronico per creare il file; al termine, "
        u"rispondendo S\u00EC alla domanda, il file viene aperto subito."_s,
        u"Dal programma di foglio elettronico il file si pu\u00F2 poi salvare con qualunque nome e "
        u"in qualunque cartella."_s,
    };
}

} // namespace

QString HelpPage::text() const
{
    // CR LF CR LF between paragraphs leaves one empty line between them; an empty list gives an
    // empty string and a single paragraph comes back unchanged, with nothing added before the
    // first or after the last.
    return paragraphs.join(u"\r\n\r\n"_s);
}

// Each topic returns a page built on the spot by value; only Overview assembles its list in
// several steps.
HelpPage helpPage(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::Overview: {
        QStringList p;
        p << u"Velandra gestisce i Fogli di Marcia dei conduttori, in cui si registrano i viaggi e "
             u"i rifornimenti effettuati con ogni veicolo del parco auto. \u00C8 formato da due "
             u"applicazioni che lavorano insieme: l'Archivio Conduttori, con le schede dei "
             u"conduttori e dei loro veicoli, e la Gestione Fogli di Marcia, che compila e "
             u"archivia i fogli importando i dati dall'Archivio Conduttori."_s;
        // Appending a QStringList adds all its items, so after the opening paragraph come every
        // driver paragraph and then every trip-sheet paragraph, in their own order; the overview
        // thus repeats both application pages word for word.
        p << driverParagraphs() << tripSheetParagraphs();
        // The closing paragraphs: exporting both archives, sharing the program folder on a local
        // network, running it from a USB drive, the automatic backups (the last 10 copies plus one
        // a month for a year), the access password and the help button with the PDF manual.
        p << u"Entrambi gli archivi si possono esportare in un file in formato XLS, che si apre "
             u"con Microsoft Excel o con qualunque altro programma in grado di leggere i file "
             u"XLS."_s
          << u"In una rete locale pi\u00F9 postazioni possono usare lo stesso programma e "
             u"condividere gli archivi: basta installare la cartella del programma in una cartella "
             u"condivisa e avviarlo da ogni postazione."_s
          << u"Il programma funziona anche da una chiavetta USB: basta copiarvi la cartella del "
             u"programma. Copiare la cartella del programma \u00E8 anche il modo pi\u00F9 rapido "
             u"per fare la copia di sicurezza di tutti gli archivi."_s
          << u"Il programma fa anche da solo una copia di sicurezza di tutti gli archivi, delle "
             u"impostazioni, della password e dei documenti allegati ogni volta che si chiude (e "
             u"all'avvio, se l'ultima ha pi\u00F9 di un giorno), nella cartella Backup della "
             u"cartella del programma: tiene le ultime 10 copie e una al mese per un anno. Il "
             u"capitolo Copie di sicurezza della guida spiega come ripristinarle."_s
          << u"L'accesso al programma \u00E8 protetto da una password, che si pu\u00F2 cambiare "
             u"in qualunque momento dalla finestra di accesso. Al primo accesso la password \u00E8 "
             u"\"riconoscimento\"."_s
          << u"Per ogni schermata di lavoro il pulsante Guida visualizza la pagina della guida "
             u"che la riguarda, e la guida completa in formato PDF descrive ogni finestra del "
             u"programma. Buon lavoro con Velandra!"_s;
        // Brace initialisation fills HelpPage in member order: title first, then paragraphs.
        return {u"Uno sguardo a Velandra"_s, p};
    }
    case HelpTopic::TripSheets:
        return {u"App Gestione Fogli di Marcia"_s, tripSheetParagraphs()};
    case HelpTopic::Drivers:
        return {u"App Archivio Conduttori"_s, driverParagraphs()};
    // Both export pages share exportParagraphs and differ only in title, archive phrase and file
    // name.
    case HelpTopic::TripSheetExport:
        return {u"Esportazione archivio Fogli di Marcia in Excel"_s,
                exportParagraphs(u"l'archivio dei Fogli di Marcia dell'anno"_s,
                                 u"Fogli_di_Marcia.xls"_s)};
    case HelpTopic::DriverExport:
        return {u"Esportazione archivio conduttori in Excel"_s,
                exportParagraphs(u"tutte le schede dei conduttori"_s, u"Conducenti.xls"_s)};
    }
    // Reached only for a value outside the named topics, such as an integer cast to HelpTopic; the
    // page then has an empty title and no paragraphs, so its text() is empty.
    return {};
}
